/*
 * Rewrites long absolute paths into the prefixed form: the root is taken off, Parts splits and
 * resolves the rest, and the pieces are joined with single backslashes. It works on the text
 * alone, so the file need not exist.
 */
#include "platform/win32/os/win32_long_path.h"

#include <vector>

namespace platform::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The parts of `text` between separators; "." dropped, ".." taking the part
// before it away.
std::vector<std::wstring> Parts(const std::wstring& text) {
  std::vector<std::wstring> parts;
  std::wstring part;
  // The extra pass at i == size ends the last part. For a\.\b\..\c the result is a, c.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsSeparator(text[i])) {
      part += text[i];
      continue;
    }
    if (part == L"..") {
      // A ".." with nothing before it is dropped, so a path cannot climb above its root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    part.clear();
  }
  return parts;
}

}  // namespace

std::wstring LongPath(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  // This length check also makes the indexes 0 to 2 and substr(3) below valid.
  if (native.size() < kLongPathFrom) return native;
  std::wstring root;
  std::vector<std::wstring> parts;
  if (IsDriveLetter(native[0]) && native[1] == L':' && IsSeparator(native[2])) {
    root = native.substr(0, 2);
    parts = Parts(native.substr(3));
  } else if (IsSeparator(native[0]) && IsSeparator(native[1]) && !IsSeparator(native[2]) &&
             native[2] != L'?' && native[2] != L'.') {
    // \\server\share: the two first parts are the root.
    parts = Parts(native.substr(2));
    if (parts.size() < 2) return native;
    root = L"UNC\\" + parts[0] + L"\\" + parts[1];
    parts.erase(parts.begin(), parts.begin() + 2);
  } else {
    return native;  // relative, or prefixed already
  }
  std::wstring given = L"\\\\?\\" + root;
  for (const std::wstring& part : parts) given += L"\\" + part;
  // A bare drive needs the backslash to name its root folder rather than the volume.
  if (parts.empty()) given += L"\\";
  return given;
}

}  // namespace platform::win32
