#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files.h"
#include "platform/win32/os/win32_kernel_handle.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

using win32::KernelHandle;
using win32::LongPath;

constexpr int kNameAttempts = 100;
// How long a reader of the old file may hold up the replacement.
constexpr auto kBusyFor = std::chrono::seconds(2);

std::atomic<unsigned> tempCounter{0};

std::wstring TempPrefix(const std::filesystem::path& target) {
  return L"." + target.filename().native() + L".tmp-";
}

// Only the names this writer gives: the prefix, a process id, '-' and a count.
bool IsTempName(const std::wstring& name, const std::wstring& prefix) {
  if (name.rfind(prefix, 0) != 0) return false;
  const std::wstring rest = name.substr(prefix.size());
  const std::size_t dash = rest.find(L'-');
  const auto digits = [](std::wstring_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
  };
  return dash != std::wstring::npos && digits(std::wstring_view(rest).substr(0, dash)) &&
         digits(std::wstring_view(rest).substr(dash + 1));
}

// Removes the temporary files of earlier writes of `target` that never reached
// their rename. A writer holds its temporary file open without sharing it for
// deletion, so the file of a live writer cannot be removed and stays.
void RemoveAbandonedTemps(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::wstring prefix = TempPrefix(target);
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW(LongPath(folder / (prefix + L"*")).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTempName(entry.cFileName, prefix) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      DeleteFileW(LongPath(folder / entry.cFileName).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Creates a new file beside `target` under a name no other file has, shared
// with nobody while it is open. A transient file is marked temporary, so that
// Windows keeps it in the cache rather than hurry it to the disk.
KernelHandle CreateUniqueTemp(const std::filesystem::path& folder, const std::filesystem::path& target,
                              bool durable, std::filesystem::path& temp) {
  const DWORD attributes = durable ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_TEMPORARY;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = folder / (TempPrefix(target) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(tempCounter.fetch_add(1)));
    KernelHandle file(
        CreateFileW(LongPath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
    if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return KernelHandle(INVALID_HANDLE_VALUE);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool IsSharingConflict(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// Whether every program that has `target` open shares it for deletion, as a
// holder of the update lock does.
bool HoldersShareDeletion(const std::filesystem::path& target) {
  const HANDLE file = CreateFileW(LongPath(target).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Renames `temp` over `target` in one step, so that a reader sees the old or
// the new file. While a reader has the old file open the rename is refused;
// it is tried again until the reader is done. A holder of the update lock
// (which only guards durable files) keeps the file open but shares it for
// deletion: ReplaceFileW, which moves the old file aside first, gets past it.
// It is not one step, so transient files, read all the time, never use it.
bool PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& target, bool durable) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  const std::wstring from = LongPath(temp);
  const std::wstring to = LongPath(target);
  const auto until = std::chrono::steady_clock::now() + kBusyFor;
  for (;;) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
    if (!IsSharingConflict(GetLastError())) return false;
    if (durable && HoldersShareDeletion(target) &&
        ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
      return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Windows' own profile functions refuse to write a read-only file; so does this.
bool ReadOnly(const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

// The name itself is replaced whatever the link rule: a link is never written
// through here.
bool WriteFileReplacing(const std::filesystem::path& path, const ContentWriter& write,
                        Durability durability, LinkRule) {
  if (path.empty() || !path.has_filename()) return false;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (ReadOnly(path)) return false;

  RemoveAbandonedTemps(folder, path);
  const bool durable = durability == Durability::Durable;
  std::filesystem::path temp;
  KernelHandle file = CreateUniqueTemp(folder, path, durable, temp);
  if (!file.valid()) return false;

  bool ok = write([&](std::string_view piece) { return WriteAll(file.get(), piece); }) &&
            (!durable || FlushFileBuffers(file.get()));
  ok = file.Close() && ok;
  ok = ok && PutInPlace(temp, path, durable);
  if (!ok) DeleteFileW(LongPath(temp).c_str());
  return ok;
}

}  // namespace platform
