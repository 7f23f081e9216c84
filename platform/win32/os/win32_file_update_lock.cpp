/*
 * Carries out the Windows steps of a lock held on a file that may be replaced: opening or creating
 * it, locking it, and checking that its path still names it. A rename can put another file at the
 * path while the old handle stays open, so files are compared by identity, not by name. Handles
 * travel as integers and are turned back for the system calls.
 */
#include "platform/file_update_lock.h"

#include "platform/file_update_lock_steps.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A file index is unique only within its volume, so the serial number must match too.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether `path` still names the file of `locked`, and that file's facts.
bool StillNamed(const std::filesystem::path& path, const BY_HANDLE_FILE_INFORMATION& locked,
                BY_HANDLE_FILE_INFORMATION& named) {
  // Access 0 is enough to read the file's facts, and full sharing keeps this brief open from
  // blocking a rename.
  const HANDLE file = CreateFileW(win32::LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool same = GetFileInformationByHandle(file, &named) && SameFile(locked, named);
  CloseHandle(file);
  return same;
}

}  // namespace

namespace update_lock {

// The file is shared for deletion so that the holder's own update can still
// rename a new file over it. INVALID_HANDLE_VALUE is the handle -1.
Opened OpenOrCreate(const std::filesystem::path& path) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const std::wstring name = win32::LongPath(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only a missing file leads on to creation; any other failure returns -1 with both flags false.
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
    return {reinterpret_cast<std::intptr_t>(file), false, false};
  // CREATE_NEW fails if someone else made the file since the first open; the last flag reports
  // that lost race.
  file = CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  const bool created = file != INVALID_HANDLE_VALUE;
  return {reinterpret_cast<std::intptr_t>(file), created,
          !created && GetLastError() == ERROR_FILE_EXISTS};
}

bool IsRegularFile(std::intptr_t handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(ToHandle(handle)) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(ToHandle(handle), &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LockExclusive(std::intptr_t handle) {
  // Offset zero with the maximum length covers the whole file, even an empty one. Without
  // LOCKFILE_FAIL_IMMEDIATELY the call waits for the current holder.
  OVERLAPPED whole{};
  return LockFileEx(ToHandle(handle), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

bool StillNamed(std::intptr_t handle, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION locked{};
  BY_HANDLE_FILE_INFORMATION named{};
  return GetFileInformationByHandle(ToHandle(handle), &locked) &&
         platform::StillNamed(path, locked, named);
}

void Close(std::intptr_t handle) { CloseHandle(ToHandle(handle)); }

}  // namespace update_lock

void FileUpdateLock::RemoveCreatedFile() {
  if (!created_) return;
  const HANDLE file = ToHandle(handle_);
  BY_HANDLE_FILE_INFORMATION locked{};
  BY_HANDLE_FILE_INFORMATION named{};
  // A file that was renamed in or has gained content stays.
  if (GetFileInformationByHandle(file, &locked) && StillNamed(path_, locked, named) &&
      named.nFileSizeHigh == 0 && named.nFileSizeLow == 0)
    DeleteFileW(win32::LongPath(path_).c_str());
  created_ = false;
}

}  // namespace platform
