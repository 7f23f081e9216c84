#pragma once
// Readings of the command line (the argument text after the program's name).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zolen_B {

// The second character of the upper-cased argument text; empty when the text
// has fewer than two characters.
std::u16string ModeLetter(std::u16string_view argumentText);
// The argument text from its fourth character on; empty when it is shorter.
std::u16string HandleText(std::u16string_view argumentText);
// Saver mode proper: the mode letter is "S" (an empty command line is not).
bool IsSaverMode(std::u16string_view argumentText);
// A window id as X programs print it: "0x" or "0X" and hexadecimal digits,
// after blanks. `wholeText`: nothing but blanks may follow; otherwise reading
// stops at the first character that is no hexadecimal digit. Empty when the
// text has no such form; a value past 32 bits gives a value past 32 bits.
std::optional<int64_t> HexWindowId(std::u16string_view handleText, bool wholeText);

}  // namespace Zolen_B
