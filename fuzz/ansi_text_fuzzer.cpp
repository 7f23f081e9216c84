// The code-page conversions at the edge of the logic: any bytes decode, any
// text encodes, and the fixed-length and NUL cuts keep their lengths.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/input_text.h"
#include "platform/text/ansi_text.h"

namespace {

// Tells whether some surrogate lacks its partner. D83D DE00 is a pair and gives false; DE00 D83D
// gives true at its first unit.
bool HasUnpairedSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The end test comes first, so that text[i + 1] is not read past the last unit.
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
      // Skips the low half of a pair, so a low surrogate met by the branch below is known to stand
      // alone.
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string decoded = platform::FromAnsi(bytes);
  if (decoded.size() > bytes.size()) std::abort();
  if (platform::UpToNul(bytes).size() > bytes.size()) std::abort();

  for (const std::u16string& text : fuzz::InputTexts(data, size)) {
    const std::string ansi = platform::ToAnsi(text);
    // A unit may take at most two bytes in the code page.
    if (ansi.size() > 2 * text.size()) std::abort();
    if (const auto exact = platform::ToAnsiExact(text); exact && *exact != ansi) std::abort();
    // Unpaired surrogates have no valid UTF-8 form, so only well-formed text has to survive the
    // round trip.
    if (!HasUnpairedSurrogate(text) && platform::FromUtf8(platform::ToUtf8(text)) != text)
      std::abort();
    // Ranges from 0 to 299, independent of the text's own length, so texts get both cut and filled
    // up.
    const std::size_t length = size % 300;
    if (platform::FixedLength(text, length).size() != length) std::abort();
    const std::u16string beforeNul = platform::UpToNul(text);
    if (beforeNul.find(u'\0') != std::u16string::npos) std::abort();
  }
  return 0;
}
