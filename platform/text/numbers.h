#pragma once
// Number conversions with the rules of the logic: rounding half to even, a range
// error instead of a wrap-around, and the text forms the settings file and the
// command line use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace platform {

// Raised where a conversion that the logic does not guard fails (out of range,
// or text that is not a number). It ends the program with a message.
class ConversionError : public Failure {
 public:
  using Failure::Failure;
};

// Round half to even into a signed integer; nullopt when out of range or NaN.
std::optional<int16_t> RoundToInt16(double v);
std::optional<int32_t> RoundToInt32(double v);
// Largest whole number at or below v, as a 16-bit integer; nullopt when out of range.
std::optional<int16_t> FloorToInt16(double v);

// Throwing forms, for code without an error handler of its own.
int16_t CInt16(double v);
int32_t CInt32(double v);

// The locale-aware reading of a whole text as a number: blanks around, a sign,
// digits with an optional fraction and exponent. nullopt when the text is not a
// number (the empty text included).
// Accepted: blanks and tabs around the number; one '+' or '-'; decimal digits,
// where a ',' between two digits of the whole part groups thousands; '.' as the
// decimal separator ("5." and ".5" included); an exponent E or D with an
// optional sign; or "&H" / "&O" with hexadecimal / octal digits, read as their
// unsigned value. Nothing else may follow. Full-width digits and other locales'
// separators are not numbers. A value beyond the double range is infinite.
std::optional<double> ParseNumber(std::u16string_view text);

// The lenient leading-number reading: blanks, tabs and line feeds anywhere are
// ignored, &H / &O read hexadecimal / octal (unsigned), an exponent is E or D,
// reading stops at the first character that cannot continue the number, no
// number gives 0.
double ReadLeadingNumber(std::u16string_view text);

// The "##" pattern: 0 gives the empty text, other values their digits (a
// negative value keeps its minus sign).
std::u16string FormatHashHash(int32_t v);
// The sign-reserving decimal form: one blank before zero and positive numbers,
// a minus sign before negative ones.
std::u16string FormatSignReserving(int32_t v);
// Plain decimal text, no leading blank.
std::u16string FormatDecimal(int64_t v);

}  // namespace platform
