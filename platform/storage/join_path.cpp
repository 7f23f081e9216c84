/*
 * Joins a folder and a name into one path text.
 */
#include "platform/files.h"

namespace platform {

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  const std::u16string_view separators = PathSeparators();
  std::u16string joined(folder);
  // An empty folder gets no separator, which would turn a relative name into a rooted path.
  if (!joined.empty() && separators.find(joined.back()) == std::u16string_view::npos)
    joined += separators.front();
  joined += name;
  return joined;
}

}  // namespace platform
