#include "platform/file_update_lock.h"

#include "platform/win32/os/win32_kernel_handle.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Each retry means another writer replaced the file meanwhile.
constexpr int kAttempts = 1000;

// The file `path` names, created empty when missing. It is shared for
// deletion so that the holder's own update can still rename a new file over it.
HANDLE OpenOrCreate(const std::filesystem::path& path, bool& created) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  created = false;
  const std::wstring name = win32::LongPath(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return file;
  file = CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  created = file != INVALID_HANDLE_VALUE;
  return file;
}

bool IsDiskFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether `path` still names the file of `locked`, and that file's facts.
bool StillNamed(const std::filesystem::path& path, const BY_HANDLE_FILE_INFORMATION& locked,
                BY_HANDLE_FILE_INFORMATION& named) {
  const HANDLE file = CreateFileW(win32::LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool same = GetFileInformationByHandle(file, &named) && SameFile(locked, named);
  CloseHandle(file);
  return same;
}

bool LockExclusive(HANDLE file) {
  OVERLAPPED whole{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

}  // namespace

std::optional<FileUpdateLock> FileUpdateLock::Acquire(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool created = false;
    win32::KernelHandle file(OpenOrCreate(path, created));
    if (!file.valid()) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;  // made by another writer just now
      return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION locked{};
    if (!IsDiskFile(file.get(), locked)) return std::nullopt;
    // Where the file system has no such locks, the update goes on unlocked
    // rather than not at all.
    BY_HANDLE_FILE_INFORMATION named{};
    if (!LockExclusive(file.get()) || StillNamed(path, locked, named))
      return FileUpdateLock(reinterpret_cast<std::intptr_t>(file.Release()), path, created);
  }
  return std::nullopt;
}

FileUpdateLock::FileUpdateLock(FileUpdateLock&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), created_(other.created_) {
  other.handle_ = -1;
}

FileUpdateLock::~FileUpdateLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void FileUpdateLock::RemoveCreatedFile() {
  if (!created_) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  BY_HANDLE_FILE_INFORMATION locked{};
  BY_HANDLE_FILE_INFORMATION named{};
  if (GetFileInformationByHandle(file, &locked) && StillNamed(path_, locked, named) &&
      named.nFileSizeHigh == 0 && named.nFileSizeLow == 0)
    DeleteFileW(win32::LongPath(path_).c_str());
  created_ = false;
}

}  // namespace platform
