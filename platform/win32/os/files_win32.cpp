/*
 * Implements the file functions on Windows: finding the program's folder, converting and joining
 * paths, and testing, reading and deleting files. CanOpenForReading and ReadFileBytes share one
 * way of opening, which waits out a short sharing conflict and accepts only files on disk.
 * Failures come back as false or an empty optional, without a reason.
 */
#include "platform/files.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/os/handle.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

using win32::KernelHandle;

// A file that is being renamed over refuses to be opened for that moment.
constexpr auto kBusyFor = std::chrono::seconds(1);

// Can block the caller for about a second. Only a sharing violation is retried; another error,
// such as a missing file, returns at once.
HANDLE OpenForReading(const std::filesystem::path& path) {
  const auto until = std::chrono::steady_clock::now() + kBusyFor;
  for (;;) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        std::chrono::steady_clock::now() >= until)
      return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A disk file opened for reading; a device, a pipe or a folder is refused.
KernelHandle OpenRegularForReading(const std::filesystem::path& path) {
  if (path.empty()) return KernelHandle(INVALID_HANDLE_VALUE);
  KernelHandle file(OpenForReading(path));
  if (!file.valid()) return file;
  BY_HANDLE_FILE_INFORMATION info{};
  // The checks use the open handle, not the path, so they describe the very file that will be
  // read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return KernelHandle(INVALID_HANDLE_VALUE);
  return file;
}

}  // namespace

std::filesystem::path ExecutableFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::filesystem::current_path();
    // A name that does not fit is cut and the buffer's size returned, so a length equal to the
    // size means trying again with double: 260, then 520.
    if (length < name.size()) return std::filesystem::path(name.data(), name.data() + length).parent_path();
    name.resize(name.size() * 2);
  }
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  // An empty folder gets no separator, which would turn a relative name into one at the drive's
  // root.
  if (!joined.empty() && joined.back() != u'\\' && joined.back() != u'/') joined += u'\\';
  joined += name;
  return joined;
}

// Windows paths are UTF-16 already.
std::filesystem::path ToFsPath(std::u16string_view path) {
  return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return std::u16string(native.begin(), native.end());
}

bool CanOpenForReading(const std::filesystem::path& path) { return OpenRegularForReading(path).valid(); }

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  KernelHandle file = OpenRegularForReading(path);
  LARGE_INTEGER size{};
  if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > kMaxReadBytes)
    return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char chunk[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    // Checked again while reading because others may write to the file meanwhile, and it can grow
    // past the size measured above.
    if (bytes.size() + read > kMaxReadBytes) return std::nullopt;
    bytes.append(chunk, read);
  }
  return bytes;
}

// A file that does not exist also gives false.
bool DeleteFile(const std::filesystem::path& path) { return !path.empty() && DeleteFileW(path.c_str()) != 0; }

}  // namespace platform
