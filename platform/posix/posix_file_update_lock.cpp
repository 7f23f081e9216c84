#include "platform/file_update_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_file_descriptor.h"
#include "platform/posix/posix_file_locks.h"

namespace platform {
namespace {

// Each retry means another writer replaced the file meanwhile.
constexpr int kAttempts = 1000;

// The file `path` names, created empty when missing; O_EXCL never creates it
// through a symbolic link. O_NONBLOCK keeps a named pipe from blocking.
FileDescriptor OpenOrCreate(const std::filesystem::path& path, bool& created) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  created = false;
  FileDescriptor fd(::open(path.c_str(), kFlags));
  if (fd.valid() || errno != ENOENT) return fd;
  FileDescriptor made(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
  created = made.valid();
  return made;
}

}  // namespace

std::optional<FileUpdateLock> FileUpdateLock::Acquire(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool created = false;
    FileDescriptor fd = OpenOrCreate(path, created);
    if (!fd.valid()) {
      if (errno == EEXIST) continue;  // made or replaced by another writer just now
      return std::nullopt;
    }
    struct stat locked {};
    if (::fstat(fd.get(), &locked) != 0 || !S_ISREG(locked.st_mode)) return std::nullopt;
    // Where the file system has no such locks, the update goes on unlocked
    // rather than not at all.
    if (!LockExclusive(fd.get())) return FileUpdateLock(fd.Release(), path, created);
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && SameFile(locked, named)) {
      return FileUpdateLock(fd.Release(), path, created);
    }
  }
  return std::nullopt;
}

FileUpdateLock::FileUpdateLock(FileUpdateLock&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), created_(other.created_) {
  other.handle_ = -1;
}

FileUpdateLock::~FileUpdateLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void FileUpdateLock::RemoveCreatedFile() {
  if (!created_) return;
  struct stat locked {}, named {};
  if (::fstat(static_cast<int>(handle_), &locked) == 0 && ::stat(path_.c_str(), &named) == 0 && SameFile(locked, named) &&
      named.st_size == 0) {
    ::unlink(path_.c_str());
  }
  created_ = false;
}

}  // namespace platform
