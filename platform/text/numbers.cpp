/*
 * Rounds doubles to integers, reads numbers from texts and formats integers as texts. Both readers
 * collect a decimal number in NumberParts and let ToValue compute it, so overflow and underflow
 * come out alike, while "&H" and "&O" numbers are summed directly. ParseNumber accepts a text only
 * if all of it is one number; ReadLeadingNumber takes the longest start that fits and gives 0 when
 * there is none. A double outside the integer range yields nullopt from the RoundTo and FloorTo
 * functions and a ConversionError from CInt16 and CInt32.
 */
#include "platform/text/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

// Half to even without depending on the floating-point rounding mode.
double RoundHalfToEven(double v) {
  const double down = std::floor(v);
  const double rest = v - down;
  if (rest > 0.5) return down + 1.0;
  if (rest < 0.5) return down;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, with `down` at
  // -3, gives -2. NaN and the infinities also arrive here and come out unchanged, for InRange to
  // reject.
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

template <typename Int>
std::optional<Int> InRange(double whole) {
  // NaN compares false with both limits and would reach the cast, which is undefined for it.
  if (std::isnan(whole)) return std::nullopt;
  // A double holds the limits of 16-bit and 32-bit integers exactly; it could not hold the 64-bit
  // maximum, so this test does not suit int64_t.
  if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
      whole > static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::nullopt;
  }
  return static_cast<Int>(whole);
}

std::string Describe(double v) {
  if (std::isnan(v)) return "not a number";
  if (std::isinf(v)) return v > 0 ? "infinity" : "minus infinity";
  // The shortest form of a double takes at most 24 characters, so the result of to_chars needs no
  // check.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int DigitValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // Larger than either radix, so a digit loop stops at this character.
  return 99;
}

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The parts of a number as read from a text; turned into a value by ToValue.
struct NumberParts {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  long exponent = 0;
};

// Decimal exponent of the leading digit, used to tell an overflow from an
// underflow when the value does not fit a double.
long Magnitude(const NumberParts& parts) {
  // "12e400" gives 2 + 400 = 402, an overflow; "0.001e-400" gives -2 - 400 = -402, an underflow.
  const auto first = parts.integerDigits.find_first_not_of('0');
  if (first != std::string::npos) {
    return static_cast<long>(parts.integerDigits.size() - first) + parts.exponent;
  }
  const auto firstFraction = parts.fractionDigits.find_first_not_of('0');
  // With zeros only, the smallest long makes ToValue choose 0 whatever the exponent.
  if (firstFraction == std::string::npos) return std::numeric_limits<long>::min();
  return -static_cast<long>(firstFraction) + parts.exponent;
}

double ToValue(const NumberParts& parts) {
  std::string text = parts.integerDigits.empty() ? "0" : parts.integerDigits;
  if (!parts.fractionDigits.empty()) text += "." + parts.fractionDigits;
  text += 'e';
  text += std::to_string(parts.exponent);
  double value = 0.0;
  // from_chars reads '.' as the decimal point in every locale. On a range error it leaves `value`
  // alone and does not say which end was passed, hence the call to Magnitude.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = Magnitude(parts) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // The sign comes last, so it also applies to infinity and zero.
  return parts.negative ? -value : value;
}

// Reads an exponent's sign and digits at `pos`; false when no digit follows.
// Huge exponents are capped: the value is infinite or zero long before.
bool ReadExponent(std::u16string_view text, std::size_t& pos, long& exponent) {
  std::size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) negative = text[p++] == u'-';
  if (p >= text.size() || !IsDigit(text[p])) return false;
  long value = 0;
  for (; p < text.size() && IsDigit(text[p]); ++p) {
    // Digits past the cap are still consumed, so `pos` ends behind the whole exponent; the value
    // stays at 999999 or less.
    if (value < 100000) value = value * 10 + (text[p] - u'0');
  }
  exponent = negative ? -value : value;
  // Position and exponent change only on success. ReadLeadingNumber relies on this to read "12e"
  // as 12.
  pos = p;
  return true;
}

// Reads "&H" hexadecimal or "&O" octal digits at `pos` (just after the '&').
// The value is the digits' unsigned magnitude: a long hexadecimal text gives a
// large number rather than a negative one.
bool ReadRadixNumber(std::u16string_view text, std::size_t& pos, double& value) {
  if (pos >= text.size()) return false;
  const char16_t prefix = Upper(text[pos]);
  const int radix = prefix == u'H' ? 16 : prefix == u'O' ? 8 : 0;
  if (radix == 0) return false;
  std::size_t p = pos + 1;
  double v = 0.0;
  const std::size_t start = p;
  // "&O17" gives 1 * 8 + 7 = 15, and "&HFFFF" gives 65535, not -1. Summing in a double keeps long
  // texts from wrapping round.
  for (; p < text.size() && DigitValue(text[p]) < radix; ++p) v = v * radix + DigitValue(text[p]);
  if (p == start) return false;
  value = v;
  pos = p;
  return true;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// The range is tested after rounding: 32767.4 fits as 32767, 32767.5 becomes 32768 and does not,
// and -32768.5 still fits as -32768.
std::optional<int16_t> RoundToInt16(double v) { return InRange<int16_t>(RoundHalfToEven(v)); }
std::optional<int32_t> RoundToInt32(double v) { return InRange<int32_t>(RoundHalfToEven(v)); }
std::optional<int16_t> FloorToInt16(double v) { return InRange<int16_t>(std::floor(v)); }

int16_t CInt16(double v) {
  const auto r = RoundToInt16(v);
  if (!r) throw ConversionError(Describe(v) + " does not fit a 16-bit integer");
  return *r;
}

int32_t CInt32(double v) {
  const auto r = RoundToInt32(v);
  if (!r) throw ConversionError(Describe(v) + " does not fit a 32-bit integer");
  return *r;
}

std::optional<double> ParseNumber(std::u16string_view text) {
  std::size_t pos = 0;
  std::size_t end = text.size();
  while (pos < end && IsBlank(text[pos])) ++pos;
  while (end > pos && IsBlank(text[end - 1])) --end;
  // The helpers stop at text.size(), so the trailing blanks must be cut off for them to stop at
  // `end` as well.
  text = text.substr(0, end);

  NumberParts parts;
  if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) parts.negative = text[pos++] == u'-';

  if (pos < end && text[pos] == u'&') {
    ++pos;
    double value = 0.0;
    // Anything left behind the digits, as in "&H1G", makes the whole text invalid.
    if (!ReadRadixNumber(text, pos, value) || pos != end) return std::nullopt;
    return parts.negative ? -value : value;
  }

  // A comma is skipped only between two digits, and group sizes are not checked: "1,234" gives
  // 1234 and "1,2,3" gives 123, while ",5" and "1," fail.
  while (pos < end) {
    if (IsDigit(text[pos])) {
      parts.integerDigits += static_cast<char>(text[pos++]);
    } else if (text[pos] == u',' && !parts.integerDigits.empty() && pos + 1 < end &&
               IsDigit(text[pos + 1])) {
      ++pos;
    } else {
      break;
    }
  }
  if (pos < end && text[pos] == u'.') {
    ++pos;
    while (pos < end && IsDigit(text[pos])) parts.fractionDigits += static_cast<char>(text[pos++]);
  }
  // One side of the point may be empty, as in "5." or ".5", but not both.
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;
  // 'D' marks an exponent just as 'E' does: "1D3" is 1000.
  if (pos < end && (Upper(text[pos]) == u'E' || Upper(text[pos]) == u'D')) {
    ++pos;
    if (!ReadExponent(text, pos, parts.exponent)) return std::nullopt;
  }
  if (pos != end) return std::nullopt;
  return ToValue(parts);
}

double ReadLeadingNumber(std::u16string_view text) {
  std::u16string kept;
  // Blanks, tabs and line feeds are dropped everywhere, even between digits: "1 2.5x" reads as
  // 12.5.
  for (char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\n') kept += c;
  }
  const std::u16string_view t = kept;
  std::size_t pos = 0;
  NumberParts parts;
  if (pos < t.size() && (t[pos] == u'+' || t[pos] == u'-')) parts.negative = t[pos++] == u'-';

  if (pos < t.size() && t[pos] == u'&') {
    ++pos;
    double value = 0.0;
    if (!ReadRadixNumber(t, pos, value)) return 0.0;
    return parts.negative ? -value : value;
  }

  while (pos < t.size() && IsDigit(t[pos])) parts.integerDigits += static_cast<char>(t[pos++]);
  // Commas are not skipped here, unlike in ParseNumber: "1,234" reads as 1.
  if (pos < t.size() && t[pos] == u'.') {
    ++pos;
    while (pos < t.size() && IsDigit(t[pos])) parts.fractionDigits += static_cast<char>(t[pos++]);
  }
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return 0.0;
  if (pos < t.size() && (Upper(t[pos]) == u'E' || Upper(t[pos]) == u'D')) {
    ++pos;
    // The result can be ignored: without exponent digits the exponent stays 0 and the digits
    // before it count.
    ReadExponent(t, pos, parts.exponent);
  }
  return ToValue(parts);
}

std::u16string FormatDecimal(int64_t v) {
  const std::string digits = std::to_string(v);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string FormatHashHash(int32_t v) { return v == 0 ? std::u16string() : FormatDecimal(v); }

std::u16string FormatSignReserving(int32_t v) {
  // The minus sign takes the place that a blank holds otherwise: -5 gives "-5", 5 gives " 5" and 0
  // gives " 0".
  if (v < 0) return FormatDecimal(v);
  std::u16string text = u" ";
  text += FormatDecimal(v);
  return text;
}

}  // namespace platform
