#pragma once
// Files and paths.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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

// The whole content of a regular file; nullopt when it is missing, not a
// regular file, unreadable, or larger than kMaxReadBytes.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so that
// a reader sees either the old or the new file, never a torn one. The new file
// keeps the old one's permissions; a symbolic link is followed, not replaced.
// On failure the old file is untouched and nothing is left behind.
// Durable: the content and the rename reach the disk before it returns, so a
// crash leaves the old or the new file too. Transient files that are rewritten
// all the time skip that wait.
// Transient: the old file is swapped out rather than renamed over, so that the
// file system has no reason to flush the new one (ext4 does on a rename over an
// existing file); a file replaced every few seconds then never reaches the disk.
enum class Durability { Durable, Transient };
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        Durability durability = Durability::Durable);

// The same, with the content handed over piece by piece: `write` calls `put`
// for each piece in order and returns false to give up (so does a failing put).
using ByteSink = std::function<bool(std::string_view piece)>;
using ContentWriter = std::function<bool(const ByteSink& put)>;
bool WriteFileReplacing(const std::filesystem::path& path, const ContentWriter& write,
                        Durability durability = Durability::Durable);

// Removes a file; false when it could not be removed.
bool DeleteFile(const std::filesystem::path& path);

}  // namespace platform
