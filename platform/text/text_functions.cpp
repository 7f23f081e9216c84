/*
 * Copies parts of a UTF-16 text or changes its ASCII case, returning new strings and leaving the
 * input alone.
 */
#include "platform/text/text_functions.h"

namespace platform {

std::u16string UCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

std::u16string Right(std::u16string_view text, std::size_t count) {
  return std::u16string(text.size() <= count ? text : text.substr(text.size() - count));
}

std::u16string Mid(std::u16string_view text, std::size_t start) {
  // Position 0 must stop here, since start - 1 would wrap around.
  if (start < 1 || start > text.size()) return {};
  return std::u16string(text.substr(start - 1));
}

}  // namespace platform
