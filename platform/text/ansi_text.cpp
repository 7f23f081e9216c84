/*
 * Converts texts between UTF-16 and bytes in CP932 or UTF-8. A CP932 conversion first copies pure
 * ASCII unit by unit, then hands the whole text to code_page, and goes character by character only
 * when that fails, so that a substitute replaces just the bad parts. UTF-8 is coded and decoded
 * here, one code point at a time, with U+FFFD for lone surrogates and broken sequences.
 * ToAnsiExact alone reports a failure to its caller; the other conversions substitute.
 */
#include "platform/text/ansi_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr char kDefaultChar = '?';
constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool AllAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}
bool AllAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the character at the start of `text`: a surrogate pair is one.
std::size_t CharacterLength(std::u16string_view text) {
  // A lone surrogate counts as 1, and so does an empty text, so callers test for emptiness first.
  return text.size() >= 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]) ? 2 : 1;
}

// UTF-16 to CP932; an unmappable character becomes '?' or, when `exact`,
// fails the whole conversion.
std::optional<std::string> Encode(std::u16string_view text, bool exact) {
  // Units below 0x80 have the same value as CP932 bytes, so narrowing each one is exact.
  if (AllAscii(text)) return std::string(text.begin(), text.end());
  if (std::optional<std::string> whole = code_page::Cp932FromUtf16(text)) return whole;
  if (exact) return std::nullopt;
  std::string out;
  // CP932 uses at most two bytes for a character, so the loop needs no further allocation.
  out.reserve(text.size() * 2);
  while (!text.empty()) {
    const std::size_t length = CharacterLength(text);
    const std::optional<std::string> character = code_page::Cp932FromUtf16(text.substr(0, length));
    if (character)
      out += *character;
    else
      out += kDefaultChar;
    text.remove_prefix(length);
  }
  return out;
}

// The character that the first `length` bytes form on their own, if they form exactly one.
std::optional<std::u16string> DecodeCharacter(std::string_view bytes, std::size_t length) {
  if (bytes.size() < length) return std::nullopt;
  std::optional<std::u16string> decoded = code_page::Utf16FromCp932(bytes.substr(0, length));
  // Two bytes may also decode to two characters: 41 42 gives "AB", whose first character has
  // length 1 while the text has size 2. Refusing that makes the caller retry with one byte.
  if (!decoded || decoded->empty() || CharacterLength(*decoded) != decoded->size()) return std::nullopt;
  return decoded;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+3042, for example, becomes E3 81 82: the top 4 bits, then 6 bits, then 6 bits.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // What remains is a 20-bit number, split in halves: U+1F600 leaves 0xF600, which gives D83D
    // and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// Decodes one UTF-8 character at `pos`; an invalid sequence yields U+FFFD for
// its first byte only.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    // These are stray continuation bytes, C0 and C1, which could only start overlong forms, and F5
    // upwards, which would lie beyond U+10FFFF.
    ++pos;
    return kReplacement;
  }
  // The text ends inside the sequence. Only the lead byte is consumed, so E3 81 at the end yields
  // two U+FFFD, one for each byte.
  if (pos + length > bytes.size()) {
    ++pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  // `minimum` rejects overlong forms: E0 80 80 would decode to 0, below 0x800. Encoded surrogates
  // such as ED A0 80 are refused too.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return c;
}

}  // namespace

// Without `exact`, Encode has a value on every path, so there is always something to dereference.
std::string ToAnsi(std::u16string_view text) { return *Encode(text, false); }

std::optional<std::string> ToAnsiExact(std::u16string_view text) { return Encode(text, true); }

std::u16string FromAnsi(std::string_view bytes) {
  if (AllAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  if (std::optional<std::u16string> whole = code_page::Utf16FromCp932(bytes)) return *whole;
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    // Two bytes are tried before one, so that a lead byte is not separated from its trail byte.
    // When both tries fail, `length` is left at 1: one byte becomes U+FFFD and decoding resumes at
    // the next.
    std::size_t length = 2;
    std::optional<std::u16string> character = DecodeCharacter(bytes, length);
    if (!character) character = DecodeCharacter(bytes, length = 1);
    out += character ? *character : std::u16string(1, kReplacement);
    bytes.remove_prefix(length);
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of `i` skips the
      // low half.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  // DecodeUtf8 moves `pos` by at least one byte even on invalid input, so the loop ends.
  std::size_t pos = 0;
  while (pos < bytes.size()) AppendUtf16(out, DecodeUtf8(bytes, pos));
  return out;
}

std::u16string UpToNul(std::u16string_view text) {
  // Without a NUL, find gives npos, and substr then takes the whole text.
  return std::u16string(text.substr(0, text.find(u'\0')));
}

std::string UpToNul(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::u16string FixedLength(std::u16string_view text, std::size_t length) {
  // The length counts UTF-16 units, so a surrogate pair takes two. Only one of the two steps has
  // an effect: substr cuts a long text, resize pads a short one.
  std::u16string out(text.substr(0, length));
  out.resize(length, u' ');
  return out;
}

}  // namespace platform
