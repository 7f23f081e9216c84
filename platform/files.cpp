/*
 * Converts paths between UTF-16 and UTF-8 and reads or deletes files through POSIX calls. Both the
 * readability test and the whole-file read open through OpenRegularForReading, which checks the
 * opened descriptor instead of the path, so the file checked is the file read.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ansi_text.h"
#include "platform/file_descriptor.h"

namespace platform {
namespace {

// O_NONBLOCK keeps a named pipe from blocking the open; only regular files are
// accepted afterwards anyway.
FileDescriptor OpenRegularForReading(const std::filesystem::path& path) {
  if (path.empty()) return FileDescriptor(-1);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return fd;
  struct stat info {};
  // A folder opens read-only without an error, so the type has to be checked here.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor(-1);
  return fd;
}

}  // namespace

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return executable.parent_path();
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  // "a" and "a/" both give "a/b" for the name "b"; an empty folder gives "b" alone.
  if (!joined.empty() && joined.back() != u'/') joined += u'/';
  joined += name;
  return joined;
}

std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(ToUtf8(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return FromUtf8(path.native()); }

bool CanOpenForReading(const std::filesystem::path& path) { return OpenRegularForReading(path).valid(); }

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  FileDescriptor fd = OpenRegularForReading(path);
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || static_cast<std::size_t>(info.st_size) > kMaxReadBytes) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    // A signal interrupted the read before any byte arrived, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // The file may have grown since fstat, so the limit is checked again for each piece before it
    // is appended.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes) return std::nullopt;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool DeleteFile(const std::filesystem::path& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

}  // namespace platform
