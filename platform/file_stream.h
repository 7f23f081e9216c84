#pragma once
// A C stream on a file named by a file-system path (UTF-8 bytes on POSIX,
// UTF-16 on Windows).
#include <cstdio>
#include <filesystem>

namespace platform {

// std::fopen with the path in the platform's own form; null on failure.
std::FILE* OpenFileStream(const std::filesystem::path& path, const char* mode);

}  // namespace platform
