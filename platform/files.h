#pragma once
// Files and paths.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Joins a file name to a folder with the platform's separator.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// A path of the logic (UTF-16) as a file-system path (UTF-8 on Linux).
std::filesystem::path ToFsPath(std::u16string_view path);
std::u16string FromFsPath(const std::filesystem::path& path);

// True when `path` names a regular file that can be opened for reading.
bool CanOpenForReading(const std::filesystem::path& path);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so that
// a reader sees either the old or the new file, never a torn one.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Removes a file; false when it could not be removed.
bool DeleteFile(const std::filesystem::path& path);

}  // namespace platform
