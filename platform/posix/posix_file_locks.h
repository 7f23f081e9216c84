#pragma once
// Whole-file locks (flock) and file identity, shared by the writers.
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits for an exclusive lock. False when the file system refuses it (ENOLCK
// on a network or FUSE file system without locks, EOPNOTSUPP, ...).
inline bool LockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace platform
