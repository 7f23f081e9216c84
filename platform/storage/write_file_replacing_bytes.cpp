// The whole content at once, through the piecewise writer of each system.
#include "platform/files.h"

namespace platform {

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        Durability durability, LinkRule links) {
  return WriteFileReplacing(
      path, [bytes](const ByteSink& put) { return put(bytes); }, durability, links);
}

}  // namespace platform
