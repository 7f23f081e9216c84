#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr int kNameAttempts = 100;

std::atomic<unsigned> tempCounter{0};

// The file the new content replaces: a symbolic link's target, so that the
// link itself survives.
std::filesystem::path ReplacedFile(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncFolder(const std::filesystem::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

std::string TempPrefix(const std::filesystem::path& target) {
  return "." + target.filename().native() + ".tmp-";
}

// Removes the temporary files of earlier writes of `target` whose process died
// before its rename (a kill, a power cut). A temporary file of a live process
// is left alone.
void RemoveAbandonedTemps(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::string prefix = TempPrefix(target);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().native();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

// Creates a new file beside `target` under a name no other file has; -1 on failure.
int CreateUniqueTemp(const std::filesystem::path& folder, const std::filesystem::path& target,
                     std::filesystem::path& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = folder / (TempPrefix(target) + std::to_string(::getpid()) + "-" +
                     std::to_string(tempCounter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Puts the new file in place of `target`. A transient file trades places with
// the old one, which then goes: every reader sees the old or the new file
// under the name, and the new one's data may stay in the page cache. Where the
// exchange is not offered (another file system, an old kernel) or there is no
// old file, a plain rename does the same job.
bool PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& target,
                bool replacesRegularFile, Durability durability) {
#ifdef RENAME_EXCHANGE
  if (durability == Durability::Transient && replacesRegularFile &&
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temp.c_str()) == 0) return true;
    // What was swapped out is no file (it changed since the check): put it back.
    ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    return false;
  }
#else
  (void)replacesRegularFile;
  (void)durability;
#endif
  return ::rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace

bool WriteFileReplacing(const std::filesystem::path& path, const ContentWriter& write,
                        Durability durability) {
  if (path.empty() || !path.has_filename()) return false;
  const std::filesystem::path target = ReplacedFile(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

  RemoveAbandonedTemps(folder, target);
  std::filesystem::path temp;
  FileDescriptor fd(CreateUniqueTemp(folder, target, temp));
  if (!fd.valid()) return false;

  struct stat old {};
  bool ok = true;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
  const bool durable = durability == Durability::Durable;
  ok = ok && write([&](std::string_view piece) { return WriteAll(fd.get(), piece); }) &&
       (!durable || ::fsync(fd.get()) == 0);
  ok = fd.Close() && ok;
  ok = ok && PutInPlace(temp, target, exists && S_ISREG(old.st_mode), durability);
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (durable) SyncFolder(folder);
  return true;
}

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        Durability durability) {
  return WriteFileReplacing(
      path, [bytes](const ByteSink& put) { return put(bytes); }, durability);
}

}  // namespace platform
