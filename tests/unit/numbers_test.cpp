/*
 * Runs tables of inputs and expected results through the number functions, printing the input of a
 * row that fails. The conversions to 16 and 32 bits answer out-of-range values and NaN with an
 * empty optional, while CInt16 and CInt32 throw a ConversionError. Of the two text readers,
 * ParseNumber accepts a text only as a whole, and ReadLeadingNumber takes what it can from the
 * beginning and gives 0 when there is nothing. The last tests turn integers back into text.
 */
#include "platform/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Brings 16-bit results to the type of RoundCase::out, so that one table type serves both widths.
// An empty result stays empty and cannot be mistaken for 0.
std::optional<int32_t> Widen(std::optional<int16_t> v) {
  return v ? std::optional<int32_t>(*v) : std::nullopt;
}

struct RoundCase {
  double in;
  std::optional<int32_t> out;
};

TEST(RoundToInt16, RoundsHalfToEvenAndRejectsOutOfRange) {
  // The range is judged after rounding, and ties go to the even neighbour, so the two ends differ:
  // 32767.5 becomes 32768 and is rejected, while -32768.5 becomes -32768 and still fits. -32768.51
  // is past the tie, goes to -32769 and is rejected.
  const RoundCase cases[] = {
      {0.0, 0},         {62.5, 62},       {63.5, 64},       {-0.5, 0},         {-1.5, -2},
      {2.5000001, 3},   {2.4999999, 2},   {-2.5, -2},       {32767.0, 32767},  {32767.4, 32767},
      {32767.5, std::nullopt},            {-32768.0, -32768},                  {-32768.5, -32768},
      {-32768.51, std::nullopt},          {40000.0, std::nullopt},             {kNaN, std::nullopt},
      {kInf, std::nullopt},               {-kInf, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Widen(RoundToInt16(c.in)), c.out) << c.in;
  }
}

TEST(RoundToInt32, RoundsHalfToEvenAndRejectsOutOfRange) {
  // The same uneven ends at 32 bits; a double holds these halves exactly, so the ties are real
  // ones.
  const RoundCase cases[] = {
      {567.0, 567},
      {0.5, 0},
      {1.5, 2},
      {2147483647.0, 2147483647},
      {2147483647.5, std::nullopt},
      {-2147483648.0, std::numeric_limits<int32_t>::min()},
      {-2147483648.5, std::numeric_limits<int32_t>::min()},
      {-2147483649.0, std::nullopt},
      {1e300, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt32(c.in), c.out) << c.in;
  }
}

TEST(FloorToInt16, TakesTheWholeNumberAtOrBelow) {
  // Here too the floored value must fit, not the input: 32767.99 gives 32767, but -32768.1 goes
  // down to -32769 and is rejected. Below zero the floor moves away from zero, so -0.5 gives -1.
  const RoundCase cases[] = {
      {6.9, 6},          {6.0, 6},          {-0.5, -1},        {-32768.0, -32768},
      {-32768.1, std::nullopt},             {32767.99, 32767}, {32768.0, std::nullopt},
      {99999.0, std::nullopt},              {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Widen(FloorToInt16(c.in)), c.out) << c.in;
  }
}

TEST(CInt, ThrowsAConversionErrorInsteadOfWrappingAround) {
  EXPECT_EQ(CInt16(62.5), 62);
  EXPECT_EQ(CInt32(-3.5), -4);
  EXPECT_THROW(CInt16(32768.0), ConversionError);
  EXPECT_THROW(CInt16(kNaN), ConversionError);
  // This is 2 to the power 32, whose low 32 bits are all zero: a wrapping conversion would return
  // 0 here.
  EXPECT_THROW(CInt32(4294967296.0), ConversionError);
}

struct ParseCase {
  std::u16string text;
  std::optional<double> out;
};

TEST(ParseNumber, ReadsAWholeTextAsANumber) {
  // Blanks and tabs may surround the number, but a line feed may not. D marks an exponent like E,
  // a sign may precede &H, and a comma needs digits on both sides. Too large a number becomes
  // infinity and too small a one 0; neither counts as a failure. The text with the NUL is built
  // with its length, since otherwise it would end at the NUL and read as a valid "6".
  const ParseCase cases[] = {
      {u"6", 6.0},
      {u" 6", 6.0},
      {u"\t6 \t", 6.0},
      {u"6.9", 6.9},
      {u"6e0", 6.0},
      {u"6E+1", 60.0},
      {u"25e-1", 2.5},
      {u"1D2", 100.0},
      {u"-0.5", -0.5},
      {u"+7", 7.0},
      {u".5", 0.5},
      {u"5.", 5.0},
      {u"1,234.5", 1234.5},
      {u"&H1F", 31.0},
      {u"&hff", 255.0},
      {u"&O17", 15.0},
      {u"-&H10", -16.0},
      {u"99999", 99999.0},
      {u"1e999", kInf},
      {u"-1e999", -kInf},
      {u"1e-999", 0.0},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"abc", std::nullopt},
      {u"6abc", std::nullopt},
      {u"6 7", std::nullopt},
      {u"- 5", std::nullopt},
      {u".", std::nullopt},
      {u"-", std::nullopt},
      {u"1e", std::nullopt},
      {u"1e+", std::nullopt},
      {u",5", std::nullopt},
      {u"5,", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"&H", std::nullopt},
      {u"&HG", std::nullopt},
      {u"&O8", std::nullopt},
      {u"6\n", std::nullopt},
      {std::u16string(u"6\0", 2), std::nullopt},
      {u"\uFF16", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string label(c.text.begin(), c.text.end());
    // The comparison is exact, without a tolerance: 6.9 must come out as the very double the
    // literal stands for.
    EXPECT_EQ(ParseNumber(c.text), c.out) << label;
  }
}

struct LeadingCase {
  std::u16string text;
  double out;
};

TEST(ReadLeadingNumber, ReadsWhateverNumberTheTextBeginsWith) {
  // Blanks, tabs and line feeds are skipped even between digits, so " 1 2 3" gives 123, but a
  // carriage return ends the number, as does a comma. An exponent without digits is dropped: "7e+"
  // gives 7. In "&O78" the 8 is no octal digit, which leaves 7.
  const LeadingCase cases[] = {
      {u"567", 567.0},
      {u"67", 67.0},
      {u" 1 2 3", 123.0},
      {u"1\t2\n3", 123.0},
      {u"", 0.0},
      {u"abc", 0.0},
      {u"12abc", 12.0},
      {u"-42", -42.0},
      {u"+ 4", 4.0},
      {u"1.5.7", 1.5},
      {u"2.5e1x", 25.0},
      {u"1D2", 100.0},
      {u"7e", 7.0},
      {u"7e+", 7.0},
      {u"1,000", 1.0},
      {u"&H1F", 31.0},
      {u"&h 1 f", 31.0},
      {u"&O777", 511.0},
      {u"&O78", 7.0},
      {u"&H", 0.0},
      {u"&X5", 0.0},
      {u"3\r4", 3.0},
      {u".", 0.0},
      {u"1e400", kInf},
  };
  for (const auto& c : cases) {
    const std::string label(c.text.begin(), c.text.end());
    EXPECT_EQ(ReadLeadingNumber(c.text), c.out) << label;
  }
}

TEST(ReadLeadingNumber, HugeValuesFailTheHandleConversion) {
  EXPECT_FALSE(RoundToInt32(ReadLeadingNumber(u"99999999999")).has_value());
  // Nine F digits make 68719476735, which must arrive unwrapped: cut to 32 bits it would be -1 and
  // pass the conversion.
  EXPECT_FALSE(RoundToInt32(ReadLeadingNumber(u"&HFFFFFFFFF")).has_value());
}

struct FormatCase {
  int32_t in;
  std::u16string out;
};

TEST(FormatHashHash, ShowsNoDigitForZero) {
  const FormatCase cases[] = {{0, u""}, {7, u"7"}, {12, u"12"}, {-3, u"-3"}, {123, u"123"}};
  for (const auto& c : cases) EXPECT_EQ(FormatHashHash(c.in), c.out) << c.in;
}

TEST(FormatSignReserving, ReservesABlankForTheSign) {
  // A minus sign takes the place of the blank, so 1 and -1 both fill two characters.
  const FormatCase cases[] = {{1, u" 1"}, {0, u" 0"}, {10, u" 10"}, {-1, u"-1"}, {6, u" 6"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSignReserving(c.in), c.out) << c.in;
}

TEST(FormatDecimal, WritesPlainDigits) {
  EXPECT_EQ(FormatDecimal(6), u"6");
  EXPECT_EQ(FormatDecimal(-25), u"-25");
  // The smallest value has no positive counterpart in 64 bits, so digits cannot be made by
  // negating it first.
  EXPECT_EQ(FormatDecimal(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
}

}  // namespace
}  // namespace platform
