/*
 * Converts text between UTF-16, CP932 and UTF-8, and cuts or pads strings for fixed-length
 * buffers. For CP932, Encode and FromAnsi open a Converter, let it run until it stops, put a
 * substitute in place of the offending input and resume behind it. Pure ASCII bypasses iconv
 * altogether. UTF-8 is handled by hand, one code point at a time. No state survives a call, and
 * bad input turns into replacement characters except in ToAnsiExact, which gives up instead.
 */
#include "platform/ansi_text.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>

#include "platform/failure.h"

namespace platform {
namespace {

constexpr const char* kAnsiCodePage = "CP932";
// The byte order is spelled out because plain "UTF-16" can make iconv add a byte order mark to the
// output.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char kDefaultChar = '?';
constexpr char16_t kReplacement = u'\uFFFD';

// One conversion descriptor, opened per call so that no state is shared.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // Throwing here leaves the object unconstructed, so the destructor does not run on the invalid
    // descriptor.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw Failure(std::string("the text conversion from ") + from + " to " + to +
                               " is not available");
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + inLeft) as it can, appending to `out`.
  // Returns 0 when all of it was converted, else the errno that stopped it
  // (EILSEQ: invalid or unmappable input at `in`; EINVAL: incomplete at the end).
  int Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    char chunk[1024];
    while (inLeft > 0) {
      char* outPtr = chunk;
      std::size_t outLeft = sizeof chunk;
      const std::size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
      // Whatever was converted before a stop is kept, so `out` always matches how far `in` has
      // advanced.
      out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
      if (rc != static_cast<std::size_t>(-1)) continue;
      // E2BIG only means that the chunk is full; the next round reuses it for the remaining input.
      if (errno == E2BIG) continue;
      return errno;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool AllAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}
bool AllAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-16 to CP932; an unmappable character becomes '?' or, when `exact`,
// fails the whole conversion.
std::optional<std::string> Encode(std::u16string_view text, bool exact) {
  // Units below 0x80 are narrowed one by one. Empty text also ends here, so it needs no
  // descriptor.
  if (AllAscii(text)) return std::string(text.begin(), text.end());
  Converter converter(kAnsiCodePage, kUtf16);
  std::string out;
  out.reserve(text.size() * 2);
  const char* in = reinterpret_cast<const char*>(text.data());
  std::size_t inLeft = text.size() * sizeof(char16_t);
  while (inLeft > 0) {
    if (converter.Convert(in, inLeft, out) == 0) break;
    if (exact) return std::nullopt;
    out += kDefaultChar;
    const auto* unit = reinterpret_cast<const char16_t*>(in);
    const std::size_t unitsLeft = inLeft / sizeof(char16_t);
    // A surrogate pair counts as one character: U+1F600 becomes a single '?', while a lone
    // surrogate skips just its own unit.
    const std::size_t skip =
        (unitsLeft >= 2 && IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1])) ? 2 : 1;
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
  }
  return out;
}

// The branch sets the byte count: U+3042 falls below 0x10000 and gives E3 81 82, six bits in each
// byte after the first.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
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
    // The remaining 20 bits are split in halves: U+1F600 leaves 0xF600, which gives D83D and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// Decodes one UTF-8 character at `pos`; an invalid sequence yields U+FFFD for
// its first byte only.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& pos) {
  // Bytes are read as unsigned, since a signed char would make those from 0x80 up negative and
  // break the range tests. `pos` must lie inside `bytes`.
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
    // Continuation bytes, C0, C1 and values from F5 up cannot start a character.
    ++pos;
    return kReplacement;
  }
  // A sequence cut off by the end is refused before anything past the end is read.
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
  // `minimum` rejects overlong forms: E0 80 80 has the right bit pattern but decodes to 0, below
  // 0x800. Encoded surrogates and values past U+10FFFF are refused as well.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return c;
}

}  // namespace

// The dereference holds because Encode returns nullopt only when `exact` is set.
std::string ToAnsi(std::u16string_view text) { return *Encode(text, false); }

std::optional<std::string> ToAnsiExact(std::u16string_view text) { return Encode(text, true); }

std::u16string FromAnsi(std::string_view bytes) {
  if (AllAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  Converter converter(kUtf16, kAnsiCodePage);
  std::string utf16;
  utf16.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    // Invalid and incomplete input are treated alike: one byte becomes U+FFFD and decoding resumes
    // at the next. A lone lead byte at the end therefore still lets the loop finish.
    if (converter.Convert(in, inLeft, utf16) == 0) break;
    const char16_t replacement = kReplacement;
    utf16.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
    ++in;
    --inLeft;
  }
  // The bytes are copied into a real char16_t string, so the units end up properly aligned.
  std::u16string out(utf16.size() / sizeof(char16_t), u'\0');
  std::copy(utf16.begin(), utf16.end(), reinterpret_cast<char*>(out.data()));
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // A lone surrogate has no UTF-8 form, so it becomes U+FFFD.
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  // This is enough for any input, as no byte yields more than one unit; a four-byte character
  // gives two.
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) AppendUtf16(out, DecodeUtf8(bytes, pos));
  return out;
}

std::u16string UpToNul(std::u16string_view text) {
  // Without a NUL, find returns npos and the whole text is kept.
  return std::u16string(text.substr(0, text.find(u'\0')));
}

std::string UpToNul(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::u16string FixedLength(std::u16string_view text, std::size_t length) {
  // The length counts UTF-16 units: "abc" at length 5 gains two spaces, at length 2 it becomes
  // "ab".
  std::u16string out(text.substr(0, length));
  out.resize(length, u' ');
  return out;
}

}  // namespace platform
