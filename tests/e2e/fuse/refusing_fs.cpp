// A FUSE pass-through file system for the end-to-end tests: it shows the
// folder it is given and, as some network and FAT file systems do, refuses
// whole-file locks (--refuse-locks: ENOLCK) or changes of modes
// (--refuse-modes: ENOSYS).
//
//   refusing_fs SOURCE MOUNTPOINT [--refuse-locks] [--refuse-modes] [-f ...]
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set by main, like the two switches, before fuse_main starts and only read afterwards, so
// requests served on several threads need no lock.
int source = -1;  // the shown folder
bool refuseLocks = false;
bool refuseModes = false;

// A path of the mount as a path relative to the shown folder.
const char* Inside(const char* path) { return path[1] == '\0' ? "." : path + 1; }

// Turns the system calls' -1 and errno into the negative error number FUSE expects. Other values
// pass through: a pread of 10 bytes stays 10, while a missing file gives -ENOENT.
int Result(int value) { return value < 0 ? -errno : value; }

// FUSE passes a file only when the request comes with an open handle; its fh is the descriptor
// stored by Open or Create. Otherwise the path is looked up below source. The other calls that
// take both follow the same pattern.
int GetAttr(const char* path, struct stat* info, fuse_file_info* file) {
  if (file) return Result(::fstat(static_cast<int>(file->fh), info));
  return Result(::fstatat(source, Inside(path), info, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mode) { return Result(::faccessat(source, Inside(path), mode, 0)); }

int ReadLink(const char* path, char* buffer, size_t size) {
  // readlinkat adds no NUL, so one byte is kept back for it; a longer target is cut to size - 1
  // bytes.
  const ssize_t n = ::readlinkat(source, Inside(path), buffer, size - 1);
  if (n < 0) return -errno;
  buffer[n] = '\0';
  // FUSE wants 0 here, not the length of the target.
  return 0;
}

// Opens the folder afresh and lists it whole on each call, so the offset and the file handle are
// not needed.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  const int fd = ::openat(source, Inside(path), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -errno;
  // From here on the stream owns fd, and closedir closes both.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return -errno;
  }
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    info.st_ino = entry->d_ino;
    info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    // Offset 0 tells FUSE to collect the whole list itself; a nonzero return means its buffer
    // takes no more. Only the inode number and the file type are filled in.
    if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0))) break;
  }
  ::closedir(dir);
  return 0;
}

int MakeDir(const char* path, mode_t mode) { return Result(::mkdirat(source, Inside(path), mode)); }
int Unlink(const char* path) { return Result(::unlinkat(source, Inside(path), 0)); }
int RemoveDir(const char* path) { return Result(::unlinkat(source, Inside(path), AT_REMOVEDIR)); }
int SymLink(const char* target, const char* path) { return Result(::symlinkat(target, source, Inside(path))); }

// The flags go on to renameat2, so a rename that must not replace its target keeps that promise in
// the shown folder.
int Rename(const char* from, const char* to, unsigned int flags) {
  return Result(::renameat2(source, Inside(from), source, Inside(to), flags));
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info* file) {
  // Refuses before either branch, so neither an open file nor a path has its mode changed.
  if (refuseModes) return -ENOSYS;
  if (file) return Result(::fchmod(static_cast<int>(file->fh), mode));
  return Result(::fchmodat(source, Inside(path), mode, 0));
}

int ChangeOwner(const char* path, uid_t uid, gid_t gid, fuse_file_info* file) {
  if (file) return Result(::fchown(static_cast<int>(file->fh), uid, gid));
  // Acts on a symbolic link itself, not on its target, as GetAttr and SetTimes do.
  return Result(::fchownat(source, Inside(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  if (file) return Result(::ftruncate(static_cast<int>(file->fh), size));
  const int fd = ::openat(source, Inside(path), O_WRONLY);
  if (fd < 0) return -errno;
  // The result is taken before close, which could overwrite errno.
  const int result = Result(::ftruncate(fd, size));
  ::close(fd);
  return result;
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info* file) {
  if (file) return Result(::futimens(static_cast<int>(file->fh), times));
  return Result(::utimensat(source, Inside(path), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  const int fd = ::openat(source, Inside(path), file->flags, mode);
  if (fd < 0) return -errno;
  // The descriptor travels in fh to the later calls on this handle and stays open until Release
  // closes it.
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  const int fd = ::openat(source, Inside(path), file->flags);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  // Reads at the given offset without moving a shared file position, so parallel requests on one
  // handle do not disturb each other.
  return Result(static_cast<int>(::pread(static_cast<int>(file->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  return Result(static_cast<int>(::pwrite(static_cast<int>(file->fh), buffer, size, offset)));
}

int StatFs(const char*, struct statvfs* info) { return Result(::fstatvfs(source, info)); }

int Release(const char*, fuse_file_info* file) { return Result(::close(static_cast<int>(file->fh))); }

int Fsync(const char*, int dataOnly, fuse_file_info* file) {
  const int fd = static_cast<int>(file->fh);
  return Result(dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

// The lock is taken on the underlying file, so it also holds against programs that lock that file
// directly in the shown folder. Each Open has its own descriptor, so two openers through the mount
// exclude each other too.
int Flock(const char*, fuse_file_info* file, int operation) {
  if (refuseLocks) return -ENOLCK;
  return Result(::flock(static_cast<int>(file->fh), operation));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--refuse-locks] [--refuse-modes] [fuse options]\n", argv[0]);
    return 2;
  }
  // Opened before fuse_main, which changes to the root folder when it goes into the background;
  // the descriptor keeps a relative SOURCE valid.
  source = ::open(argv[1], O_RDONLY | O_DIRECTORY);
  if (source < 0) {
    std::perror(argv[1]);
    return 1;
  }
  // FUSE sees neither SOURCE nor the two switches: "refusing_fs src mnt --refuse-locks -f" reaches
  // it as "refusing_fs mnt -f".
  std::vector<char*> args{argv[0], argv[2]};
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--refuse-locks") == 0)
      refuseLocks = true;
    else if (std::strcmp(argv[i], "--refuse-modes") == 0)
      refuseModes = true;
    else
      args.push_back(argv[i]);
  }
  // Entries not set below stay null, which FUSE takes as not provided. The lock entry for fcntl
  // locks is one of them, so --refuse-locks affects flock alone.
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.mkdir = MakeDir;
  operations.unlink = Unlink;
  operations.rmdir = RemoveDir;
  operations.symlink = SymLink;
  operations.rename = Rename;
  operations.chmod = ChangeMode;
  operations.chown = ChangeOwner;
  operations.truncate = Truncate;
  operations.open = Open;
  operations.read = Read;
  operations.write = Write;
  operations.statfs = StatFs;
  operations.release = Release;
  operations.fsync = Fsync;
  operations.readdir = ReadDir;
  operations.access = Access;
  operations.create = Create;
  operations.utimens = SetTimes;
  operations.flock = Flock;
  return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
