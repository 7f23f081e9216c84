/*
 * Supplies the POSIX steps of locking a file by its path: open or create it, lock it, then confirm
 * that the path still leads to the locked file.
 */
#include "platform/file_update_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_update_lock_steps.h"
#include "platform/posix/posix_file_locks.h"

namespace platform {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

namespace update_lock {

// O_EXCL never creates the file through a symbolic link. O_NONBLOCK keeps a
// named pipe from blocking.
Opened OpenOrCreate(const std::filesystem::path& path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return {fd, false, false};
  const int made = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  // The last flag reports that the name appeared between the two opens; a dangling link also sets
  // it, as O_EXCL refuses it.
  return {made, made >= 0, made < 0 && errno == EEXIST};
}

bool IsRegularFile(std::intptr_t handle) {
  struct stat locked {};
  return ::fstat(Fd(handle), &locked) == 0 && S_ISREG(locked.st_mode);
}

bool LockExclusive(std::intptr_t handle) { return platform::LockExclusive(Fd(handle)); }

// A file replaced during the wait has another inode, and a lock on the old one excludes nobody who
// opens the new.
bool StillNamed(std::intptr_t handle, const std::filesystem::path& path) {
  struct stat locked {}, named {};
  return ::fstat(Fd(handle), &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
         SameFile(locked, named);
}

void Close(std::intptr_t handle) { ::close(Fd(handle)); }

}  // namespace update_lock

void FileUpdateLock::RemoveCreatedFile() {
  if (!created_) return;
  struct stat locked {}, named {};
  // Only a file that is still empty and still at the path goes; one with content stays.
  if (::fstat(static_cast<int>(handle_), &locked) == 0 && ::stat(path_.c_str(), &named) == 0 && SameFile(locked, named) &&
      named.st_size == 0) {
    ::unlink(path_.c_str());
  }
  created_ = false;
}

}  // namespace platform
