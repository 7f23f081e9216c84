#include "platform/posix/posix_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {

InstanceLock::Outcome InstanceLock::Take(const std::filesystem::path& path) {
  if (fd_.valid()) return Outcome::Taken;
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
  fd_ = std::move(fd);
  return Outcome::Taken;
}

}  // namespace platform::posix
