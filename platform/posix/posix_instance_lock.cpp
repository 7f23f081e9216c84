#include "platform/posix/posix_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {

namespace {

// A holder removes the file before it lets go: a lock won on a file no
// longer at `path` is no lock, and the file there now is tried instead.
constexpr int kAttempts = 8;

bool StillNamedBy(int fd, const std::filesystem::path& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

InstanceLock::Outcome InstanceLock::Take(const std::filesystem::path& path) {
  if (fd_.valid()) return Outcome::Taken;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // No link is followed: the folder's owner alone decides what the file is.
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
      error_ = path.string() + ": " + std::strerror(errno);
      return Outcome::Unusable;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Outcome::Held;
      error_ = path.string() + ": " + std::strerror(errno);
      return Outcome::Unusable;
    }
    if (!StillNamedBy(fd.get(), path)) continue;
    fd_ = std::move(fd);
    path_ = path;
    return Outcome::Taken;
  }
  error_ = path.string() + ": removed again each time it was locked";
  return Outcome::Unusable;
}

void InstanceLock::Release() {
  if (!fd_.valid()) return;
  if (StillNamedBy(fd_.get(), path_)) ::unlink(path_.c_str());
  fd_ = FileDescriptor(-1);
}

}  // namespace platform::posix
