#pragma once
// Readings of the command line (the argument text after the program's name).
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

}  // namespace Zolen_B
