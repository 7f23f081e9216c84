#pragma once
// The operating system's conversion between UTF-16 and the ANSI code page CP932
// (iconv on POSIX, code page 932 of Windows). Each call converts all or nothing;
// ansi_text.h builds the replacement rules on top.
#include <optional>
#include <string>
#include <string_view>

namespace platform::code_page {

// nullopt when some character has no CP932 form (a lone surrogate included).
std::optional<std::string> Cp932FromUtf16(std::u16string_view text);
// nullopt when some byte does not belong to a valid CP932 character.
std::optional<std::u16string> Utf16FromCp932(std::string_view bytes);

}  // namespace platform::code_page
