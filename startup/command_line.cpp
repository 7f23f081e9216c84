#include "startup/command_line.h"

#include "platform/text_functions.h"

namespace Zolen_B {

std::u16string ModeLetter(std::u16string_view argumentText) {
  if (argumentText.size() < 2) return {};
  return platform::UCase(argumentText.substr(1, 1));
}

std::u16string HandleText(std::u16string_view argumentText) {
  return platform::Mid(argumentText, 4);
}

bool IsSaverMode(std::u16string_view argumentText) { return ModeLetter(argumentText) == u"S"; }

}  // namespace Zolen_B
