#include "platform/file_name_claim.h"

#include "platform/win32/windows_api.h"

namespace platform {

// The mark is open without sharing for as long as the claim lasts, and Windows
// deletes it when its last handle closes, also when the holder is killed.
std::optional<FileNameClaim> FileNameClaim::Take(const std::filesystem::path& folder,
                                                 const std::filesystem::path& name) {
  std::filesystem::path mark = folder / (L"." + name.native() + L".owner");
  const HANDLE handle = CreateFileW(mark.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return FileNameClaim(reinterpret_cast<std::intptr_t>(handle), std::move(mark));
}

FileNameClaim::FileNameClaim(FileNameClaim&& other) noexcept
    : handle_(other.handle_), mark_(std::move(other.mark_)) {
  other.handle_ = -1;
}

FileNameClaim::~FileNameClaim() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace platform
