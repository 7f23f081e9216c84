#include "platform/file_stream.h"

namespace platform {

// Hands the path's bytes to std::fopen unchanged; the caller closes the stream.
std::FILE* OpenFileStream(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace platform
