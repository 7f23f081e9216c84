/*
 * Provides paths and file reading on POSIX: path text is converted between UTF-16 and UTF-8, and
 * an InputFile owns one descriptor from Open until its destructor.
 */
#include "platform/files.h"

#include <unistd.h>

#include <cstdint>

#include "platform/text/ansi_text.h"
#include "platform/failure.h"
#include "platform/posix/posix_open_for_reading.h"

namespace platform {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute())
    throw Failure("Zolen: cannot find the program's folder (/proc/self/exe: " + error.message() +
                  ").");
  return executable.parent_path();
}

std::u16string_view PathSeparators() { return u"/"; }

std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(ToUtf8(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return FromUtf8(path.native()); }

std::optional<std::u16string> FromFsPathExact(const std::filesystem::path& path) {
  std::u16string text = FromUtf8(path.native());
  // A name that does not survive the round trip gives nullopt, since its text would lead back to a
  // different file name.
  if (ToUtf8(text) != path.native()) return std::nullopt;
  return text;
}



std::optional<InputFile> InputFile::Open(const std::filesystem::path& path, Links links,
                                         std::uint64_t maxBytes, std::string& error) {
  ReadableFile file = OpenForReading(path, links, maxBytes);
  if (!file.fd.valid()) {
    error = file.error;
    return std::nullopt;
  }
  // Release passes ownership on; otherwise the local file would close the descriptor on return.
  return InputFile(file.fd.Release(), file.size);
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
  // The moved-from object must not close the descriptor that the new one now owns.
  other.handle_ = -1;
}

InputFile::~InputFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InputFile::ReadExactly(void* buffer, std::size_t bytes) {
  return platform::ReadExactly(static_cast<int>(handle_), buffer, bytes);
}

bool InputFile::Seek(std::uint64_t offset) {
  // An offset above INT64_MAX would turn negative in the signed off_t, so it is refused before the
  // cast.
  return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
         ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) != -1;
}

bool DeleteFile(const std::filesystem::path& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

}  // namespace platform
