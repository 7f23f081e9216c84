/*
 * Picks the mode letter and the handle text out of the argument by position, without checking the
 * first character, and parses window ids written in hex.
 */
#include "startup/command_line.h"

#include <algorithm>

#include "platform/text/text_functions.h"

namespace Zolen_B {

std::u16string ModeLetter(std::u16string_view argumentText) {
  // "/s" and "-S" both give "S"; a text of one character or none gives an empty letter, so
  // IsSaverMode is false.
  if (argumentText.size() < 2) return {};
  return platform::UCase(argumentText.substr(1, 1));
}

std::u16string HandleText(std::u16string_view argumentText) {
  return platform::Mid(argumentText, 4);
}

bool IsSaverMode(std::u16string_view argumentText) { return ModeLetter(argumentText) == u"S"; }

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<int64_t> HexWindowId(std::u16string_view text, bool wholeText) {
  // Larger ids are held at this value, one above the 32-bit range, so a long run of digits cannot
  // overflow and still reads as too large.
  constexpr int64_t kPast32Bits = int64_t{1} << 32;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The prefix needs at least one digit after it: "0x" alone gives no value.
  if (text.size() - i < 3 || text[i] != u'0' || (text[i + 1] != u'x' && text[i + 1] != u'X') ||
      HexDigit(text[i + 2]) < 0)
    return std::nullopt;
  int64_t value = 0;
  for (i += 2; i < text.size() && HexDigit(text[i]) >= 0; ++i)
    value = std::min(value * 16 + HexDigit(text[i]), kPast32Bits);
  while (wholeText && i < text.size() && IsBlank(text[i])) ++i;
  // "0x1F z" gives 31 when wholeText is false and no value when it is true; trailing blanks alone
  // are accepted.
  if (wholeText && i != text.size()) return std::nullopt;
  return value;
}

}  // namespace Zolen_B
