#pragma once
// String functions of the logic, counting UTF-16 units.
#include <string>
#include <string_view>

namespace platform {

// Upper case of the ASCII letters; every other character is kept.
std::u16string UCase(std::u16string_view text);
// The last `count` characters (all of the text when it is shorter).
std::u16string Right(std::u16string_view text, std::size_t count);
// From the 1-based position `start` to the end; empty past the end.
std::u16string Mid(std::u16string_view text, std::size_t start);

}  // namespace platform
