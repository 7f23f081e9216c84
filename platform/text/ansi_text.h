#pragma once
// Texts of the logic are UTF-16. Where bytes are observable they are in the ANSI
// code page, CP932 (Microsoft's mapping of Shift_JIS); the file system and the
// toolkit take UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-16 to CP932. A character without a CP932 form becomes '?', as the system's
// default character.
std::string ToAnsi(std::u16string_view text);
// UTF-16 to CP932, or nullopt when some character has no CP932 form.
std::optional<std::string> ToAnsiExact(std::u16string_view text);
// CP932 to UTF-16. A byte that does not start a valid CP932 character becomes
// U+FFFD.
std::u16string FromAnsi(std::string_view bytes);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

// The text before the first NUL (all of it when there is none).
std::u16string UpToNul(std::u16string_view text);
std::string UpToNul(std::string_view bytes);

// Assignment to a fixed-length string: padded with blanks, or cut at `length`.
std::u16string FixedLength(std::u16string_view text, std::size_t length);

}  // namespace platform
