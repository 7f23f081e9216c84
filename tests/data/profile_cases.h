#pragma once
// Settings files and what the Windows private-profile functions read from them
// and make of them when a key is written. Plain data, shared by the tests of
// our own reader and writer and by tests of the system's functions, so that
// both are held to the same table.
//
// Names, values and expected reads are bytes in code page 932, as the ANSI
// functions take and give them. A file is either bytes as they are on disk, or
// UTF-16 LE text that is stored after the byte-order mark FF FE.
#include <string_view>

namespace profile_cases {

enum class Encoding { NoFile, Bytes, Utf16Le };

struct File {
  Encoding encoding;
  std::string_view bytes;       // Encoding::Bytes
  std::u16string_view units;    // Encoding::Utf16Le, without the byte-order mark
};

constexpr File NoFile() { return {Encoding::NoFile, {}, {}}; }
constexpr File Bytes(std::string_view bytes) { return {Encoding::Bytes, bytes, {}}; }
constexpr File Utf16(std::u16string_view units) { return {Encoding::Utf16Le, {}, units}; }

// Passed as the default value; reading it back means "not found".
inline constexpr std::string_view kDefault = "<default>";

struct Lookup {
  std::string_view section;
  std::string_view key;
  std::string_view expected;
};

struct ReadCase {
  std::string_view name;
  File file;
  Lookup lookup;
};

// One write, then reads of the written key and of keys that must keep their
// values. `after` is the file the write leaves; a test of the system's own
// functions compares what reads back, not these bytes.
struct WriteCase {
  std::string_view name;
  File before;
  std::string_view section;
  std::string_view key;
  std::string_view value;
  File after;
  Lookup reads[3];  // unused entries have an empty key
};

// The settings keys: BGM区分, BGMﾘﾋﾟｰﾄ, BGMﾌｧｲﾙ, 描画密度, and BGM区分 in small letters.
#define PROFILE_CASES_KIND "BGM\x8B\xE6\x95\xAA"
#define PROFILE_CASES_KIND_SMALL "bgm\x8B\xE6\x95\xAA"
#define PROFILE_CASES_REPEAT "BGM\xD8\xCB\xDF\xB0\xC4"
#define PROFILE_CASES_FILE "BGM\xCC\xA7\xB2\xD9"
#define PROFILE_CASES_DENSITY "\x95\x60\x89\xE6\x96\xA7\x93\x78"
// ア (83 41) and ヂ (83 61): their second bytes differ as 'A' and 'a' do.
#define PROFILE_CASES_A "\x83\x41"
#define PROFILE_CASES_DI "\x83\x61"
// C:\曲\a.mp3
#define PROFILE_CASES_SONG "C:\\\x8B\xC8\\a.mp3"

inline constexpr ReadCase kReadCases[] = {
    // ASCII letters of names compare without regard to case.
    {"section in small letters", Bytes("[section]\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"section in capitals", Bytes("[SECTION]\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"key in small letters", Bytes("[Section]\r\n" PROFILE_CASES_KIND_SMALL "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"key in mixed case", Bytes("[Section]\r\nBgm\x8B\xE6\x95\xAA=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"key asked for in small letters", Bytes("[Section]\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"section", PROFILE_CASES_KIND_SMALL, "2"}},
    {"second bytes of double-byte characters keep their case",
     Bytes("[Section]\r\n" PROFILE_CASES_DI "=1\r\n" PROFILE_CASES_A "=2\r\n"),
     {"Section", PROFILE_CASES_A, "2"}},
    {"first of two keys in different case",
     Bytes("[Section]\r\n" PROFILE_CASES_KIND_SMALL "=1\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "1"}},
    {"first of two sections in different case", Bytes("[section]\r\nk=1\r\n[Section]\r\nk=2\r\n"),
     {"Section", "k", "1"}},
    // Matching quotes around a value are removed.
    {"double quotes", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "=\"8\"\r\n"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"single quotes", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "='8'\r\n"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"empty quotes", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "=\"\"\r\n"),
     {"Section", PROFILE_CASES_DENSITY, ""}},
    {"quoted path", Bytes("[Section]\r\n" PROFILE_CASES_FILE "=\"C:\\My Music\\a.mp3\"\r\n"),
     {"Section", PROFILE_CASES_FILE, "C:\\My Music\\a.mp3"}},
    {"blanks outside the quotes", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "= \"8\" \r\n"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"blanks inside the quotes stay", Bytes("[Section]\r\nk=\" 8 \"\r\n"), {"Section", "k", " 8 "}},
    {"quotes that do not match stay", Bytes("[Section]\r\nk=\"8'\r\n"), {"Section", "k", "\"8'"}},
    {"an opening quote alone stays", Bytes("[Section]\r\nk=\"8\r\n"), {"Section", "k", "\"8"}},
    {"one quote character stays", Bytes("[Section]\r\nk=\"\r\n"), {"Section", "k", "\""}},
    // Every CR and every LF ends a line.
    {"lone CR", Bytes("[Section]\r" PROFILE_CASES_KIND "=2\r" PROFILE_CASES_DENSITY "=8\r"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"lone CR, first key", Bytes("[Section]\r" PROFILE_CASES_KIND "=2\r" PROFILE_CASES_DENSITY "=8\r"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"CR CR LF",
     Bytes("[Section]\r\r\n" PROFILE_CASES_KIND "=2\r\r\n" PROFILE_CASES_DENSITY "=8\r\r\n"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"LF CR", Bytes("[Section]\n\r" PROFILE_CASES_KIND "=2\n\r" PROFILE_CASES_DENSITY "=8\n\r"),
     {"Section", PROFILE_CASES_DENSITY, "8"}},
    {"mixed line ends",
     Bytes("[Section]\r" PROFILE_CASES_KIND "=2\n" PROFILE_CASES_DENSITY "=8\r\n" PROFILE_CASES_FILE
           "=a.mp3\n\r"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"mixed line ends, last key",
     Bytes("[Section]\r" PROFILE_CASES_KIND "=2\n" PROFILE_CASES_DENSITY "=8\r\n" PROFILE_CASES_FILE
           "=a.mp3\n\r"),
     {"Section", PROFILE_CASES_FILE, "a.mp3"}},
    // A line without '=' is a key with an empty value.
    {"key without '=' before the key with a value",
     Bytes("[Section]\r\n" PROFILE_CASES_KIND "\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, ""}},
    {"another line without '='", Bytes("[Section]\r\njunk\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    // The section name runs up to the last ']' of its line.
    {"name with ']'", Bytes("[Section]]\r\nk=1\r\n"), {"Section]", "k", "1"}},
    {"name with ']' is another name", Bytes("[Section]]\r\nk=1\r\n"), {"Section", "k", "<default>"}},
    {"text after the ']'", Bytes("[Section] ; note\r\nk=1\r\n"), {"Section", "k", "1"}},
    // UTF-16 LE files with their byte-order mark.
    {"UTF-16", Utf16(u"[Section]\r\nBGM区分= 2\r\n"), {"Section", PROFILE_CASES_KIND, "2"}},
    {"UTF-16 path", Utf16(u"[Section]\r\nBGMﾌｧｲﾙ=C:\\曲\\a.mp3\r\n"),
     {"Section", PROFILE_CASES_FILE, PROFILE_CASES_SONG}},
    {"UTF-16 in other case and quoted", Utf16(u"[section]\r\nbgm区分=\"1\"\r\n"),
     {"Section", PROFILE_CASES_KIND, "1"}},
    {"UTF-16 missing key", Utf16(u"[Section]\r\nBGM区分= 2\r\n"),
     {"Section", PROFILE_CASES_DENSITY, "<default>"}},
    // What already agreed.
    {"blanks around names and values", Bytes("  [ Section ]  \r\n \t" PROFILE_CASES_KIND " \t=\t 2 \t\r\n"),
     {"Section", PROFILE_CASES_KIND, "2"}},
    {"comment lines", Bytes(";" PROFILE_CASES_KIND "=5\r\n[Section]\r\n;" PROFILE_CASES_KIND "=4\r\n"
                            PROFILE_CASES_KIND "=3\r\n"),
     {"Section", PROFILE_CASES_KIND, "3"}},
    {"first of two keys", Bytes("[Section]\r\nk=1\r\nk=2\r\n"), {"Section", "k", "1"}},
    {"key only in the next section", Bytes("[Section]\r\nx=1\r\n[Other]\r\nk=3\r\n"),
     {"Section", "k", "<default>"}},
    {"full-width katakana are other characters",
     Bytes("[Section]\r\nBGM\x83\x8A\x83\x73\x81\x5B\x83\x67=3\r\n"),
     {"Section", PROFILE_CASES_REPEAT, "<default>"}},
    {"cut at 255 bytes",
     Bytes("[Section]\r\nk="
           "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
           "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
           "01234567890123456789012345678901234567890123456789012345678901234567890123456789\r\n"),
     {"Section", "k",
      "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
      "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
      "0123456789012345678901234567890123456789012345678901234"}},
    {"no file", NoFile(), {"Section", PROFILE_CASES_KIND, "<default>"}},
};

inline constexpr WriteCase kWriteCases[] = {
    {"new file", NoFile(), "Section", PROFILE_CASES_DENSITY, " 6",
     Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "= 6\r\n"),
     {{"Section", PROFILE_CASES_DENSITY, "6"}}},
    {"section in other case",
     Bytes("[section]\r\n" PROFILE_CASES_KIND "= 0\r\n" PROFILE_CASES_DENSITY "= 6\r\n"), "Section",
     PROFILE_CASES_KIND, " 2",
     Bytes("[section]\r\n" PROFILE_CASES_KIND "= 2\r\n" PROFILE_CASES_DENSITY "= 6\r\n"),
     {{"Section", PROFILE_CASES_KIND, "2"}, {"Section", PROFILE_CASES_DENSITY, "6"}}},
    {"key in other case", Bytes("[Section]\r\nBgm\x8B\xE6\x95\xAA=1\r\n"), "Section", PROFILE_CASES_KIND,
     " 2", Bytes("[Section]\r\nBgm\x8B\xE6\x95\xAA= 2\r\n"), {{"Section", PROFILE_CASES_KIND, "2"}}},
    {"new section name in other case", Bytes("[Section]\r\nk=1\r\n"), "SECTION", "K", "2",
     Bytes("[Section]\r\nk=2\r\n"), {{"Section", "k", "2"}}},
    {"second bytes of double-byte characters keep their case",
     Bytes("[Section]\r\n" PROFILE_CASES_DI "=1\r\n"), "Section", PROFILE_CASES_A, "2",
     Bytes("[Section]\r\n" PROFILE_CASES_DI "=1\r\n" PROFILE_CASES_A "=2\r\n"),
     {{"Section", PROFILE_CASES_A, "2"}, {"Section", PROFILE_CASES_DI, "1"}}},
    {"lone CR, new key",
     Bytes("[Section]\r" PROFILE_CASES_KIND "= 1\r" PROFILE_CASES_DENSITY "= 6\r"), "Section",
     PROFILE_CASES_FILE, PROFILE_CASES_SONG,
     Bytes("[Section]\r" PROFILE_CASES_KIND "= 1\r" PROFILE_CASES_DENSITY "= 6\r\n" PROFILE_CASES_FILE
           "=" PROFILE_CASES_SONG "\r\n"),
     {{"Section", PROFILE_CASES_FILE, PROFILE_CASES_SONG},
      {"Section", PROFILE_CASES_KIND, "1"},
      {"Section", PROFILE_CASES_DENSITY, "6"}}},
    {"lone CR, key in place",
     Bytes("[Section]\r" PROFILE_CASES_KIND "= 1\r" PROFILE_CASES_DENSITY "= 6\r"), "Section",
     PROFILE_CASES_DENSITY, " 8",
     Bytes("[Section]\r" PROFILE_CASES_KIND "= 1\r" PROFILE_CASES_DENSITY "= 8\r"),
     {{"Section", PROFILE_CASES_DENSITY, "8"}, {"Section", PROFILE_CASES_KIND, "1"}}},
    {"lone CR, new key before another section", Bytes("[Section]\rk=1\r[Other]\rj=2\r"), "Section", "m",
     "3", Bytes("[Section]\rk=1\rm=3\r\n[Other]\rj=2\r"),
     {{"Section", "m", "3"}, {"Section", "k", "1"}, {"Other", "j", "2"}}},
    {"mixed line ends, key in place",
     Bytes("[Section]\r" PROFILE_CASES_KIND "=2\n" PROFILE_CASES_DENSITY "=8\r\n"), "Section",
     PROFILE_CASES_KIND, " 1",
     Bytes("[Section]\r" PROFILE_CASES_KIND "= 1\n" PROFILE_CASES_DENSITY "=8\r\n"),
     {{"Section", PROFILE_CASES_KIND, "1"}, {"Section", PROFILE_CASES_DENSITY, "8"}}},
    {"key without '='", Bytes("[Section]\r\n" PROFILE_CASES_KIND "\r\n" PROFILE_CASES_KIND "=2\r\n"),
     "Section", PROFILE_CASES_KIND, " 1",
     Bytes("[Section]\r\n" PROFILE_CASES_KIND "= 1\r\n" PROFILE_CASES_KIND "=2\r\n"),
     {{"Section", PROFILE_CASES_KIND, "1"}}},
    {"quoted value", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "= 6\r\n"), "Section",
     PROFILE_CASES_DENSITY, "\"8\"", Bytes("[Section]\r\n" PROFILE_CASES_DENSITY "=\"8\"\r\n"),
     {{"Section", PROFILE_CASES_DENSITY, "8"}}},
    {"section named up to the last ']'", Bytes("[Section]]\r\nk=1\r\n"), "Section", "k", "2",
     Bytes("[Section]]\r\nk=1\r\n[Section]\r\nk=2\r\n"),
     {{"Section", "k", "2"}, {"Section]", "k", "1"}}},
    {"UTF-16, key in place", Utf16(u"[Section]\r\nBGM区分= 0\r\n描画密度= 6\r\n"), "Section",
     PROFILE_CASES_KIND, " 2", Utf16(u"[Section]\r\nBGM区分= 2\r\n描画密度= 6\r\n"),
     {{"Section", PROFILE_CASES_KIND, "2"}, {"Section", PROFILE_CASES_DENSITY, "6"}}},
    {"UTF-16, new key", Utf16(u"[section]\r\nBGM区分= 0\r\n"), "Section", PROFILE_CASES_FILE,
     PROFILE_CASES_SONG, Utf16(u"[section]\r\nBGM区分= 0\r\nBGMﾌｧｲﾙ=C:\\曲\\a.mp3\r\n"),
     {{"Section", PROFILE_CASES_FILE, PROFILE_CASES_SONG}, {"Section", PROFILE_CASES_KIND, "0"}}},
    {"UTF-16, new section", Utf16(u"[Other]\r\nk=1\r\n"), "Section", PROFILE_CASES_KIND, " 1",
     Utf16(u"[Other]\r\nk=1\r\n[Section]\r\nBGM区分= 1\r\n"),
     {{"Section", PROFILE_CASES_KIND, "1"}, {"Other", "k", "1"}}},
    {"other lines untouched",
     Bytes("; note\r\n[Other]\nk=1\n[Section]\r\n;c\r\n  " PROFILE_CASES_KIND " \t= 2\r\nX=y"), "Section",
     PROFILE_CASES_KIND, " 0",
     Bytes("; note\r\n[Other]\nk=1\n[Section]\r\n;c\r\n  " PROFILE_CASES_KIND " \t= 0\r\nX=y"),
     {{"Section", PROFILE_CASES_KIND, "0"}, {"Other", "k", "1"}, {"Section", "X", "y"}}},
};

#undef PROFILE_CASES_KIND
#undef PROFILE_CASES_KIND_SMALL
#undef PROFILE_CASES_REPEAT
#undef PROFILE_CASES_FILE
#undef PROFILE_CASES_DENSITY
#undef PROFILE_CASES_A
#undef PROFILE_CASES_DI
#undef PROFILE_CASES_SONG

}  // namespace profile_cases
