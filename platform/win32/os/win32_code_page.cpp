#include "platform/code_page.h"

#include <climits>

#include "platform/win32/windows_api.h"

namespace platform::code_page {
namespace {

// The settings file is CP932 whatever the system's ANSI code page is.
constexpr UINT kCp932 = 932;

bool FitsInt(std::size_t size) { return size <= static_cast<std::size_t>(INT_MAX / 2); }

// Windows also maps the single bytes 0x80, 0xA0 and 0xFD to 0xFF, which
// Microsoft's published CP932 table leaves undefined (as iconv does), to
// U+0080 and U+F8F0 to U+F8F3. They are refused both ways so that a settings
// file reads the same on every platform.
bool IsUndefinedInTable(char16_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

bool AnyUndefined(std::u16string_view text) {
  for (char16_t c : text)
    if (IsUndefinedInTable(c)) return true;
  return false;
}

}  // namespace

std::optional<std::string> Cp932FromUtf16(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (!FitsInt(text.size()) || AnyUndefined(text)) return std::nullopt;
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  BOOL defaultUsed = FALSE;
  const int size = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0,
                                       nullptr, &defaultUsed);
  if (size <= 0 || defaultUsed) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, length, out.data(), size, nullptr,
                      &defaultUsed);
  if (defaultUsed) return std::nullopt;
  return out;
}

std::optional<std::u16string> Utf16FromCp932(std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  if (!FitsInt(bytes.size())) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  const int size =
      MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::u16string out(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), length,
                      reinterpret_cast<wchar_t*>(out.data()), size);
  if (AnyUndefined(out)) return std::nullopt;
  return out;
}

}  // namespace platform::code_page
