/*
 * Opens disk files for reading, deletes them, finds the program's folder, and converts between
 * UTF-16 text and paths. InputFile::Open gets a handle from OpenForReading, turns down what is not
 * a plain file within the size limit, and only then passes the handle to an InputFile. ReadExactly
 * and Seek share that handle's one file position, and the destructor closes it. Open reports
 * failure as nullopt with a short text in error, while ExecutableFolder throws Failure.
 */
#include "platform/files.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "platform/win32/os/win32_kernel_handle.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

using win32::KernelHandle;

// A file that is being renamed over refuses to be opened for that moment.
constexpr auto kBusyFor = std::chrono::seconds(1);

HANDLE OpenForReading(const std::filesystem::path& path, Links links) {
  // With links refused, the link itself is opened instead of its target, which lets Open see the
  // reparse point attribute.
  const DWORD flags = links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
  const std::wstring name = win32::LongPath(path);
  const auto until = std::chrono::steady_clock::now() + kBusyFor;
  for (;;) {
    // Deletion is not shared, so nobody can delete or rename over the file while it is being read.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        std::chrono::steady_clock::now() >= until)
      return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

std::filesystem::path ExecutableFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    // A full buffer means the name was cut off, so the size doubles from 260 to 520 to 1040 until
    // the length is smaller than the buffer.
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) throw Failure("Zolen: cannot find the program's folder.");
    if (length < name.size()) return std::filesystem::path(name.data(), name.data() + length).parent_path();
    name.resize(name.size() * 2);
  }
}

std::u16string_view PathSeparators() { return u"\\/"; }

// Windows paths are UTF-16 already.
std::filesystem::path ToFsPath(std::u16string_view path) {
  return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return std::u16string(native.begin(), native.end());
}

// Every Windows path is a UTF-16 text already.
std::optional<std::u16string> FromFsPathExact(const std::filesystem::path& path) {
  return FromFsPath(path);
}

// A disk file opened once for reading; a device, a pipe, a folder, a file
// above `maxBytes` and, where refused, a link are not.
std::optional<InputFile> InputFile::Open(const std::filesystem::path& path, Links links,
                                         std::uint64_t maxBytes, std::string& error) {
  if (path.empty()) {
    error = "the path is empty";
    return std::nullopt;
  }
  KernelHandle file(OpenForReading(path, links));
  if (!file.valid()) {
    // Taken before GetFileAttributesW, which may overwrite the last error. The attributes are
    // needed because a folder cannot be opened with these flags and would otherwise count as a
    // plain open failure.
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(win32::LongPath(path).c_str());
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? "the file does not exist"
            : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                ? "not a regular file"
                : "cannot open the file";
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    error = "the file is a symbolic link";
    return std::nullopt;
  }
  // The size as of opening, joined from two halves: high 1 and low 5 give 4294967301. Writing is
  // shared, so the file may still change afterwards.
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) {
    error = "the file is too large";
    return std::nullopt;
  }
  return InputFile(reinterpret_cast<std::intptr_t>(file.Release()), size);
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
  other.handle_ = -1;
}

InputFile::~InputFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Loops because ReadFile counts in a DWORD and may return less than asked; 3 GiB takes at least
// three reads. False when the file ends early or a read fails, with the buffer perhaps partly
// filled and the position moved on. Zero bytes succeed without a read.
bool InputFile::ReadExactly(void* buffer, std::size_t bytes) {
  char* out = static_cast<char*>(buffer);
  while (bytes > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out, chunk, &read, nullptr) || read == 0) return false;
    out += read;
    bytes -= read;
  }
  return true;
}

bool InputFile::Seek(std::uint64_t offset) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(offset);
  // An offset above INT64_MAX would turn negative in QuadPart, so it is refused before the call.
  // Seeking past the end succeeds, and the next read of any bytes then fails.
  return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
         SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), position, nullptr, FILE_BEGIN) != 0;
}

bool DeleteFile(const std::filesystem::path& path) {
  return !path.empty() && DeleteFileW(win32::LongPath(path).c_str()) != 0;
}

}  // namespace platform
