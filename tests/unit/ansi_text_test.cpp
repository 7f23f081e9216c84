/*
 * Checks the conversions between UTF-16 and the Japanese Windows code page, those between UTF-16
 * and UTF-8, and two helpers that cut or pad strings. Most tests walk a table of text and byte
 * pairs, and the valid pairs are converted in both directions. Broken input is checked one
 * direction at a time, because its replacement characters cannot be turned back into the original.
 * The tests share no state beyond the constant table of valid code page pairs.
 */
#include "platform/text/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The bytes are written as hex escapes where they are not ASCII, so the expected result does not
// depend on the encoding of this source.
struct KeyCase {
  std::u16string text;
  std::string bytes;
};

// The settings file's key names and a few characters where Microsoft's mapping
// differs from plain Shift_JIS.
const KeyCase kCodePageCases[] = {
    {u"BGM区分", "\x42\x47\x4D\x8B\xE6\x95\xAA"},
    {u"BGMﾘﾋﾟｰﾄ", "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4"},
    {u"BGMﾌｧｲﾙ", "\x42\x47\x4D\xCC\xA7\xB2\xD9"},
    {u"描画密度", "\x95\x60\x89\xE6\x96\xA7\x93\x78"},
    {u"Zolenの設定", "Zolen\x82\xCC\x90\xDD\x92\xE8"},
    {u"ｷｬﾝｾﾙ", "\xB7\xAC\xDD\xBE\xD9"},
    {u"\uFF61\uFF9F", "\xA1\xDF"},
    {u"\\~", "\\~"},
    {u"\uFF5E", "\x81\x60"},
    {u"\u2225", "\x81\x61"},
    {u"\uFF0D", "\x81\x7C"},
    {u"\u2460", "\x87\x40"},
    {u"表", "\x95\x5C"},
};

TEST(AnsiText, MapsTheCodePageBothWays) {
  // The last entry encodes as 95 5C, whose second byte equals an ASCII backslash, so a converter
  // must consume trail bytes together with their lead byte. U+FF5E goes to 81 60, which plain
  // Shift_JIS tables give to U+301C.
  for (const auto& c : kCodePageCases) {
    EXPECT_EQ(ToAnsi(c.text), c.bytes) << ToUtf8(c.text);
    EXPECT_EQ(ToAnsiExact(c.text), c.bytes) << ToUtf8(c.text);
    EXPECT_EQ(FromAnsi(c.bytes), c.text) << ToUtf8(c.text);
  }
}

TEST(AnsiText, FullWidthKatakanaStaysDistinctFromHalfWidth) {
  EXPECT_NE(ToAnsi(u"BGMリピート"), ToAnsi(u"BGMﾘﾋﾟｰﾄ"));
  EXPECT_EQ(ToAnsi(u"リ"), "\x83\x8A");
}

// A surrogate pair is one character and gives one "?", not two; an unpaired surrogate also gives
// one. ToAnsiExact refuses the whole text for a single such character and returns no partial
// result.
TEST(AnsiText, UnmappableCharactersBecomeTheDefaultCharacter) {
  const KeyCase cases[] = {
      {u"a\u00E9b", "a?b"},
      {u"\u0080", "?"},
      {u"\U0001F600", "?"},
      {u"x\xD800y", "x?y"},
      {u"x\xDC00", "x?"},
      {u"\xD800", "?"},
      {u"日\u0E01本", "\x93\xFA?\x96\x7B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToAnsi(c.text), c.bytes);
    EXPECT_EQ(ToAnsiExact(c.text), std::nullopt);
  }
}

// A lead byte without a valid trail byte costs one U+FFFD and does not swallow what follows: 82 20
// gives U+FFFD and the blank. The literal with FF is split because the hex escape would otherwise
// take in the "b".
TEST(AnsiText, InvalidBytesBecomeReplacementCharacters) {
  const KeyCase cases[] = {
      {u"A\uFFFD", "A\x82"},
      {u"\uFFFD", "\x95"},
      {u"\uFFFD", "\x80"},
      {u"\uFFFD", "\xA0"},
      {u"x\uFFFD\uFFFD", "x\xFD\xFE"},
      {u"\uFFFD ", "\x82 "},
      {u"a\uFFFDb", "a\xFF" "b"},
      {u"設\uFFFD", "\x90\xDD\x92"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromAnsi(c.bytes), c.text);
}

TEST(AnsiText, KeepsEmbeddedNuls) {
  // The lengths are given explicitly, since construction from the bare literal would stop at the
  // zero.
  const std::u16string text(u"a\0ｱ", 3);
  const std::string bytes("a\0\xB1", 3);
  EXPECT_EQ(ToAnsi(text), bytes);
  EXPECT_EQ(FromAnsi(bytes), text);
}

TEST(AnsiText, ConvertsLongTexts) {
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += u"描画ﾌｧｲﾙx";
  const std::string bytes = ToAnsi(text);
  // Each repeat has two kanji of 2 bytes, four half-width kana of 1 byte and one "x": 4 + 4 + 1 =
  // 9 bytes from 7 UTF-16 units.
  EXPECT_EQ(bytes.size(), 5000u * 9u);
  EXPECT_EQ(FromAnsi(bytes), text);
}

TEST(Utf8, ConvertsBothWays) {
  const KeyCase cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"Zolenの設定", "Zolen\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A"},
      {u"ﾘ", "\xEF\xBE\x98"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(c.text), c.bytes);
    EXPECT_EQ(FromUtf8(c.bytes), c.text);
  }
}

// The decoder replaces byte by byte, not once per broken sequence: the cut-off E3 81 gives two
// replacements and the encoded surrogate ED A0 80 gives three. Overlong forms and values above
// U+10FFFF are refused in the same way.
TEST(Utf8, BrokenInputBecomesReplacementCharacters) {
  EXPECT_EQ(ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\xDC00z"), "\xEF\xBF\xBDz");
  const KeyCase cases[] = {
      {u"\uFFFD", "\xFF"},
      {u"\uFFFD\uFFFD", "\xE3\x81"},
      {u"\uFFFDA", "\xC3" "A"},
      {u"\uFFFD\uFFFD", "\xC0\xAF"},
      {u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},
      {u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.text);
}

TEST(UpToNul, CutsAtTheFirstNul) {
  EXPECT_EQ(UpToNul(std::u16string_view(u"ab\0cd", 5)), u"ab");
  EXPECT_EQ(UpToNul(std::u16string_view(u"abc")), u"abc");
  EXPECT_EQ(UpToNul(std::string_view("\0x", 2)), "");
  EXPECT_EQ(UpToNul(std::string_view("xyz")), "xyz");
}

TEST(FixedLength, PadsWithBlanksOrCuts) {
  EXPECT_EQ(FixedLength(u"ab", 5), u"ab   ");
  EXPECT_EQ(FixedLength(u"abcdef", 3), u"abc");
  EXPECT_EQ(FixedLength(u"", 2), u"  ");
  EXPECT_EQ(FixedLength(u"abc", 0), u"");
}

}  // namespace
}  // namespace platform
