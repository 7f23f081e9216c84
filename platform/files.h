#pragma once
// Files and paths.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable, as the bytes the kernel gives for it.
// Throws Failure when it cannot be found.
std::filesystem::path ExecutableFolder();

// The characters that end a folder's name in a path, the platform's own
// separator first.
std::u16string_view PathSeparators();

// Joins a file name to a folder with the platform's separator.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// A path of the logic (UTF-16) as a file-system path (UTF-8 on Linux).
std::filesystem::path ToFsPath(std::u16string_view path);
std::u16string FromFsPath(const std::filesystem::path& path);
// The same, or nullopt when the text would not convert back to the very same
// bytes (a name that is not valid UTF-8).
std::optional<std::u16string> FromFsPathExact(const std::filesystem::path& path);

// Files of outside origin are opened once and read from what was opened, so a
// name swapped meanwhile changes nothing. `Refuse` is for files that must not be
// symbolic links (the program's own files); `Follow` for files the user names.
enum class Links { Follow, Refuse };

// True when `path` names a regular file that can be opened for reading.
bool CanOpenForReading(const std::filesystem::path& path);

// The whole content of a regular file; nullopt when it is missing, not a
// regular file, unreadable, or larger than `maxBytes`.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         Links links = Links::Follow,
                                         std::size_t maxBytes = kMaxReadBytes);

// A file opened once for reading: a regular file of at most the size asked for,
// read from what was opened only.
class InputFile {
 public:
  // nullopt with a message in `error` when `path` is missing, not a regular
  // file, larger than `maxBytes`, a symbolic link where links are refused, or
  // cannot be opened.
  static std::optional<InputFile> Open(const std::filesystem::path& path, Links links,
                                       std::uint64_t maxBytes, std::string& error);
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // The size the file had when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads exactly `bytes` bytes at the current position; false on an error or
  // an early end of the file.
  bool ReadExactly(void* buffer, std::size_t bytes);
  // Moves the position to `offset` from the start; false on an error.
  bool Seek(std::uint64_t offset);

 private:
  InputFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
  std::intptr_t handle_;  // the platform's descriptor
  std::uint64_t size_;
};

// Writes `bytes` to a new file beside the file replaced and renames it over
// that file, so that a reader sees either the old or the new file, never a torn
// one. The new file keeps the old one's permissions. On failure the old file is
// untouched and nothing is left behind; temporary files of writers that died
// are removed on the next write.
// Durable: the content and the rename reach the disk before it returns, so a
// crash leaves the old or the new file too. Transient files that are rewritten
// all the time skip that wait.
// Transient: the old file is swapped out rather than renamed over, so that the
// file system has no reason to flush the new one (ext4 does on a rename over an
// existing file); a file replaced every few seconds then never reaches the disk.
enum class Durability { Durable, Transient };
// Where `path` is a symbolic link: `FollowOwn` replaces the link's target when
// both the link and the target belong to the user and the target is a regular
// file, and fails otherwise; `ReplaceName` replaces the link itself.
enum class LinkRule { FollowOwn, ReplaceName };
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        Durability durability = Durability::Durable,
                        LinkRule links = LinkRule::FollowOwn);

// The same, with the content handed over piece by piece: `write` calls `put`
// for each piece in order and returns false to give up (so does a failing put).
using ByteSink = std::function<bool(std::string_view piece)>;
using ContentWriter = std::function<bool(const ByteSink& put)>;
bool WriteFileReplacing(const std::filesystem::path& path, const ContentWriter& write,
                        Durability durability = Durability::Durable,
                        LinkRule links = LinkRule::FollowOwn);

// Removes a file; false when it could not be removed.
bool DeleteFile(const std::filesystem::path& path);

}  // namespace platform
