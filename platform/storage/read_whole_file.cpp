// Reading a whole file through InputFile, the same on every platform.
#include <cstdint>

#include "platform/files.h"

namespace platform {

bool CanOpenForReading(const std::filesystem::path& path) {
  std::string error;
  // The file is opened under the largest possible limit, and the temporary InputFile goes away at
  // once.
  return InputFile::Open(path, Links::Follow, UINT64_MAX, error).has_value();
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links,
                                         std::size_t maxBytes) {
  std::string error;
  std::optional<InputFile> file = InputFile::Open(path, links, maxBytes, error);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
  // The buffer has the size reported at opening; a failed read gives nullopt, not a partly filled
  // buffer.
  if (!file->ReadExactly(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace platform
