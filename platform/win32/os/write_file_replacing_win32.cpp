#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/win32/os/handle.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

using win32::KernelHandle;

constexpr int kNameAttempts = 100;

std::atomic<unsigned> tempCounter{0};

std::wstring TempPrefix(const std::filesystem::path& target) {
  return L"." + target.filename().native() + L".tmp-";
}

// Removes the temporary files of earlier writes of `target` that never reached
// their rename. A writer holds its temporary file open without sharing it for
// deletion, so the file of a live writer cannot be removed and stays.
void RemoveAbandonedTemps(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::wstring prefix = TempPrefix(target);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().native().rfind(prefix, 0) == 0) DeleteFileW(it->path().c_str());
  }
}

// Creates a new file beside `target` under a name no other file has, shared
// with nobody while it is open.
KernelHandle CreateUniqueTemp(const std::filesystem::path& folder, const std::filesystem::path& target,
                              std::filesystem::path& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = folder / (TempPrefix(target) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(tempCounter.fetch_add(1)));
    KernelHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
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

}  // namespace

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        Durability durability) {
  if (path.empty() || !path.has_filename()) return false;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";

  RemoveAbandonedTemps(folder, path);
  std::filesystem::path temp;
  KernelHandle file = CreateUniqueTemp(folder, path, temp);
  if (!file.valid()) return false;

  const bool durable = durability == Durability::Durable;
  bool ok = WriteAll(file.get(), bytes) && (!durable || FlushFileBuffers(file.get()));
  ok = file.Close() && ok;
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  ok = ok && MoveFileExW(temp.c_str(), path.c_str(), flags);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace platform
