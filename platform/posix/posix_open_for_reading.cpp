/*
 * Opens the file first and checks its kind and size on the descriptor, so the answers hold for the
 * very file that is read later. Each refusal returns early with a message and the default
 * descriptor of -1. ReadExactly serves to take the bytes from a descriptor that is blocking by
 * then.
 */
#include "platform/posix/posix_open_for_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

ReadableFile Refused(std::string error) {
  ReadableFile file;
  file.error = std::move(error);
  return file;
}

}  // namespace

ReadableFile OpenForReading(const std::filesystem::path& path, Links links, std::uint64_t maxBytes) {
  if (path.empty()) return Refused("the path is empty");
  // O_NONBLOCK keeps a named pipe or a device from blocking the open itself.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  FileDescriptor fd(::open(path.c_str(), flags));
  if (!fd.valid()) {
    switch (errno) {
      case ENOENT: return Refused("the file does not exist");
      case ELOOP: return Refused("the file is a symbolic link");
      default: return Refused("cannot open the file");
    }
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Refused("cannot read the file's status");
  if (!S_ISREG(info.st_mode)) return Refused("not a regular file");
  // A file of exactly maxBytes still passes.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return Refused("the file is too large");
  const int status = ::fcntl(fd.get(), F_GETFL);
  // Clears only O_NONBLOCK and keeps the other status flags.
  if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
    return Refused("cannot open the file");
  ReadableFile file;
  file.fd = std::move(fd);
  file.size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

bool ReadExactly(int fd, void* buffer, std::size_t size) {
  char* out = static_cast<char*>(buffer);
  while (size > 0) {
    // A signal before any byte arrived means a retry, 0 the end of the file. With size 10, reads
    // of 6 and 4 succeed; 6 and 0 fail.
    const ssize_t n = ::read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
