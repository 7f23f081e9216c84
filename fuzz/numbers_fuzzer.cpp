// The number readings of settings values and window handles: the strict and
// the lenient reading, the integer conversions and the command-line cuts.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "fuzz/input_text.h"
#include "platform/text/numbers.h"
#include "startup/command_line.h"

namespace {

void CheckRounding(double v) {
  if (const auto r = platform::RoundToInt16(v); r && !(std::fabs(*r - v) <= 0.5)) std::abort();
  if (const auto r = platform::RoundToInt32(v); r && !(std::fabs(*r - v) <= 0.5)) std::abort();
  if (const auto f = platform::FloorToInt16(v); f && !(*f <= v && v < *f + 1.0)) std::abort();
  // In range for the rounding means in range for the throwing form, and back.
  try {
    if (platform::CInt16(v) != platform::RoundToInt16(v)) std::abort();
  } catch (const platform::ConversionError&) {
    if (platform::RoundToInt16(v)) std::abort();
  }
  try {
    if (platform::CInt32(v) != platform::RoundToInt32(v)) std::abort();
  } catch (const platform::ConversionError&) {
    if (platform::RoundToInt32(v)) std::abort();
  }
}

// What the program writes, it reads back.
void CheckWrittenForms(int32_t n) {
  if (platform::ParseNumber(platform::FormatSignReserving(n)) != static_cast<double>(n)) std::abort();
  if (platform::ParseNumber(platform::FormatDecimal(n)) != static_cast<double>(n)) std::abort();
  if (platform::ReadLeadingNumber(platform::FormatSignReserving(n)) != n) std::abort();
  if (n != 0 && platform::ParseNumber(platform::FormatHashHash(n)) != static_cast<double>(n))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  for (const std::u16string& text : fuzz::InputTexts(data, size)) {
    if (const std::optional<double> strict = platform::ParseNumber(text)) CheckRounding(*strict);
    CheckRounding(platform::ReadLeadingNumber(text));

    const std::u16string letter = Zolen_B::ModeLetter(text);
    if (letter.size() > 1 || (text.size() >= 2) != (letter.size() == 1)) std::abort();
    const std::u16string handle = Zolen_B::HandleText(text);
    CheckRounding(platform::ReadLeadingNumber(handle));
    if (const auto strict = platform::ParseNumber(handle)) CheckRounding(*strict);
  }
  if (size >= 4) {
    int32_t n;
    std::memcpy(&n, data, sizeof n);
    CheckWrittenForms(n);
  }
  return 0;
}
