#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/posix/posix_file_descriptor.h"
#include "platform/posix/posix_file_locks.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kTempSuffixDigits = 16;

// The folder that holds the replaced file, opened once, and the file's name in it.
struct Place {
  FileDescriptor folder{-1};
  std::string name;
};

FileDescriptor OpenFolder(const std::filesystem::path& folder) {
  return FileDescriptor(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The file the new content replaces. A symbolic link is replaced itself, or
// leads to its target when the user made it and owns the target, a regular file.
std::optional<Place> ReplacedPlace(const std::filesystem::path& path, LinkRule links) {
  std::filesystem::path replaced = path;
  struct stat link {};
  if (links == LinkRule::FollowOwn && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code error;
    replaced = std::filesystem::canonical(path, error);
    struct stat target {};
    if (error || ::stat(replaced.c_str(), &target) != 0 || !S_ISREG(target.st_mode) ||
        link.st_uid != ::geteuid() || target.st_uid != ::geteuid())
      return std::nullopt;
  }
  Place place{OpenFolder(replaced.parent_path()), replaced.filename().native()};
  if (!place.folder.valid()) return std::nullopt;
  if (links == LinkRule::FollowOwn && replaced != path) {
    // The target must still be that file, not a link swapped in since.
    struct stat now {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(now.st_mode))
      return std::nullopt;
  }
  return place;
}

std::string TempPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// A name that only the temporary files of this writer have: the prefix and
// exactly kTempSuffixDigits lower-case hexadecimal digits.
bool IsTempName(const std::string& candidate, const std::string& prefix) {
  if (candidate.size() != prefix.size() + kTempSuffixDigits || candidate.rfind(prefix, 0) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
    const char c = candidate[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string TempName(const std::string& name) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (counter.fetch_add(1) * 0x9E3779B97F4A7C15u) ^ static_cast<std::uint64_t>(::getpid());
  }
  char digits[kTempSuffixDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return TempPrefix(name) + digits;
}

// Removes the temporary files of earlier writes of `name` whose writer ended
// before its rename (a kill, a power cut). A writer holds a lock on its
// temporary file until the rename, so a file that can be locked is abandoned,
// whichever process or PID namespace made it.
void RemoveAbandonedTemps(const Place& place) {
  const std::string prefix = TempPrefix(place.name);
  const int listing = ::dup(place.folder.get());
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (!IsTempName(candidate, prefix)) continue;
    FileDescriptor fd(::openat(place.folder.get(), candidate.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    if (::fstatat(place.folder.get(), candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named))
      ::unlinkat(place.folder.get(), candidate.c_str(), 0);
  }
  ::closedir(dir);
}

// Creates a new temporary file beside the replaced one and locks it; an
// invalid descriptor on failure. Where the file system offers no locks, the
// file goes on unlocked: a cleaner cannot lock it either, so it leaves it alone.
FileDescriptor CreateLockedTemp(const Place& place, std::string& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = TempName(place.name);
    FileDescriptor fd(::openat(place.folder.get(), temp.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return fd;
    }
    if (!LockExclusive(fd.get())) return fd;
    // Until the lock is held, a cleaner may take the file for abandoned; it is
    // ours only when the name still leads to it once locked. Otherwise the
    // cleaner has removed it already.
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd.get(), &opened) == 0 &&
        ::fstatat(place.folder.get(), temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named))
      return fd;
  }
  return FileDescriptor(-1);
}

// A file system without modes (FAT, some FUSE and network ones) refuses any
// change of them; the new file then simply has the modes all its files have.
bool CopyModes(int fd, mode_t mode) {
  return ::fchmod(fd, mode) == 0 || errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP;
}

// A file without write permission is not replaced, as Windows refuses to write
// a read-only file: no write bit at all (which holds for root too), or none
// for this user.
bool ReadOnly(const Place& place, const struct stat& file) {
  return (file.st_mode & 0222) == 0 ||
         (::faccessat(place.folder.get(), place.name.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT);
}

// Puts the new file in place of the old one. A transient file trades places
// with the old one, which then goes: every reader sees the old or the new file
// under the name, and the file system has no reason to flush the new one (ext4
// does on a rename over an existing file). Where the exchange is not offered
// (another file system, an old kernel) or there is no old file, a plain rename
// does the same job.
bool PutInPlace(const Place& place, const std::string& temp, bool replacesRegularFile,
                Durability durability) {
  const int folder = place.folder.get();
#ifdef RENAME_EXCHANGE
  if (durability == Durability::Transient && replacesRegularFile &&
      ::renameat2(folder, temp.c_str(), folder, place.name.c_str(), RENAME_EXCHANGE) == 0) {
    // Under the temporary name the old file is unlocked: a cleaner may have
    // removed it already.
    if (::unlinkat(folder, temp.c_str(), 0) == 0 || errno == ENOENT) return true;
    // What was swapped out is no file (it changed since the check): put it back.
    ::renameat2(folder, temp.c_str(), folder, place.name.c_str(), RENAME_EXCHANGE);
    return false;
  }
#else
  (void)replacesRegularFile;
  (void)durability;
#endif
  return ::renameat(folder, temp.c_str(), folder, place.name.c_str()) == 0;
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

}  // namespace

bool WriteFileReplacing(const std::filesystem::path& path, const ContentWriter& write,
                        Durability durability, LinkRule links) {
  if (path.empty() || !path.has_filename()) return false;
  const std::optional<Place> place = ReplacedPlace(path, links);
  if (!place) return false;
  const int folder = place->folder.get();

  struct stat old {};
  const bool replacesRegularFile =
      ::fstatat(folder, place->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  if (replacesRegularFile && ReadOnly(*place, old)) return false;

  RemoveAbandonedTemps(*place);
  std::string temp;
  FileDescriptor fd = CreateLockedTemp(*place, temp);
  if (!fd.valid()) return false;
  // The lock lives as long as this second descriptor, past the close below.
  const FileDescriptor lock(::dup(fd.get()));

  bool ok = lock.valid();
  if (replacesRegularFile) ok = ok && CopyModes(fd.get(), old.st_mode & 07777);
  const bool durable = durability == Durability::Durable;
  ok = ok && write([&](std::string_view piece) { return WriteAll(fd.get(), piece); }) &&
       (!durable || ::fsync(fd.get()) == 0);
  ok = fd.Close() && ok;
  ok = ok && PutInPlace(*place, temp, replacesRegularFile, durability);
  if (!ok) {
    ::unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  // Makes the rename itself durable; a failure here does not undo the write.
  if (durable) ::fsync(folder);
  return true;
}

}  // namespace platform
