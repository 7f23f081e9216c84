#pragma once
// Paths for the file functions past MAX_PATH.
#include <filesystem>
#include <string>

namespace platform::win32 {

// `path` as the Win32 file functions take it at any length: an absolute path
// (C:\... or \\server\share\...) of kLongPathFrom characters or more gets the
// \\?\ prefix (\\?\UNC\ for a network path), with its separators made
// backslashes and its "." and ".." parts resolved, since the prefix turns that
// handling off. Shorter, relative and already prefixed paths are returned as
// they are.
std::wstring LongPath(const std::filesystem::path& path);

// The shortest path that needs the prefix: a folder made by CreateDirectoryW,
// the strictest of the file functions, must leave room for an 8.3 file name.
inline constexpr std::size_t kLongPathFrom = 260 - 12;

}  // namespace platform::win32
