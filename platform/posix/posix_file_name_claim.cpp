#include "platform/file_name_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_file_descriptor.h"
#include "platform/posix/posix_file_locks.h"

namespace platform {
namespace {

// Each retry means the holder gave the name up just as this one opened its mark.
constexpr int kAttempts = 100;

std::filesystem::path MarkOf(const std::filesystem::path& folder, const std::filesystem::path& name) {
  return folder / ("." + name.native() + ".owner");
}

}  // namespace

// The mark is held with a lock, which the kernel drops when its holder ends.
// Where the file system has no locks, the program that made the mark holds it.
std::optional<FileNameClaim> FileNameClaim::Take(const std::filesystem::path& folder,
                                                 const std::filesystem::path& name) {
  const std::filesystem::path mark = MarkOf(folder, name);
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool made = true;
    FileDescriptor fd(::open(mark.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
    if (!fd.valid() && errno == EEXIST) {
      made = false;
      fd = FileDescriptor(::open(mark.c_str(), kFlags));
      if (!fd.valid() && errno == ENOENT) continue;
    }
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return std::nullopt;
      if (errno == EINTR) continue;
      if (!made) return std::nullopt;
      return FileNameClaim(fd.Release(), mark);
    }
    // The holder may have removed the mark between the open and the lock.
    struct stat named {};
    if (::lstat(mark.c_str(), &named) == 0 && SameFile(opened, named)) return FileNameClaim(fd.Release(), mark);
  }
  return std::nullopt;
}

FileNameClaim::FileNameClaim(FileNameClaim&& other) noexcept
    : handle_(other.handle_), mark_(std::move(other.mark_)) {
  other.handle_ = -1;
}

FileNameClaim::~FileNameClaim() {
  if (handle_ < 0) return;
  const int fd = static_cast<int>(handle_);
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) == 0 && ::lstat(mark_.c_str(), &named) == 0 && SameFile(held, named))
    ::unlink(mark_.c_str());
  ::close(fd);
}

}  // namespace platform
