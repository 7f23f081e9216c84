#pragma once
// Windows bitmap files.
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/graphics/surface.h"

namespace platform {

// Writes a 24-bit bottom-up bitmap file, to a new name renamed over `path`
// (over the name itself, never through a symbolic link). False when the file
// could not be written.
bool SaveBitmapFile(const Surface& image, const std::filesystem::path& path,
                    Durability durability = Durability::Durable);

// Reads a bitmap file (24-bit or 32-bit, uncompressed, bottom-up or top-down).
// A missing, malformed or truncated file, a symbolic link or anything but a
// regular file gives false and a message in `error`; nothing is ever read out of
// bounds.
bool LoadBitmapFile(const std::filesystem::path& path, Surface& image, std::string& error);

}  // namespace platform
