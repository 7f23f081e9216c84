/*
 * Checks reading and writing of single keys in an INI file, byte for byte. The tests put a
 * Zolen.ini with known content into a temporary folder, call GetPrivateProfileString or
 * WritePrivateProfileString, and compare the returned text or the file left behind. Names and
 * values are CP932 bytes, so several cases turn on double-byte characters. The write tests also
 * look at the folder's listing, where a leftover helper file would show, and at failures that must
 * leave the old content as it was.
 */
#include "platform/text/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/ansi_text.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/utf16_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::PermissionsAreEnforced;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::Utf16LeFile;
using testing_support::WriteBytes;

// The key names in CP932 bytes.
const std::string kKind = "\x42\x47\x4D\x8B\xE6\x95\xAA";            // BGM区分
// Half-width katakana take one byte each here, and the voicing mark is a byte of its own, so this
// name has 8 bytes. The full-width spelling in kRepeatFullWidth has 11. The two serve to show that
// the width of a character counts when keys are compared.
const std::string kRepeat = "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4";      // BGMﾘﾋﾟｰﾄ
const std::string kFile = "\x42\x47\x4D\xCC\xA7\xB2\xD9";            // BGMﾌｧｲﾙ
const std::string kDensity = "\x95\x60\x89\xE6\x96\xA7\x93\x78";     // 描画密度
const std::string kRepeatFullWidth = ToAnsi(u"BGMリピート");

// Reads through a buffer of 256 bytes, so at most 255 bytes of a value come back. The returned
// count leaves out the closing NUL, which is why buffer[n] must be that NUL.
std::string Read(const fs::path& file, std::string_view section, std::string_view key,
                 std::string_view defaultValue = "") {
  char buffer[256];
  const std::size_t n = GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, file);
  EXPECT_EQ(buffer[n], '\0');
  return std::string(buffer, n);
}

struct ReadCase {
  const char* name;
  std::string content;
  std::string key;
  std::string expected;
};

TEST(GetPrivateProfileString, ReadsTheKeyOfTheSection) {
  // Names match without regard to ASCII case, but not across character widths. Blanks around names
  // and values are dropped, and a value runs from the first '=' on, so "k=a=b" gives "a=b". A
  // byte-order mark directly before '[' keeps that line from being a header, so its keys are not
  // found. The junk case gives its length, 8, because the literal contains NUL bytes.
  const ReadCase cases[] = {
      {"crlf", "[Section]\r\n" + kKind + "= 1\r\n", kKind, "1"},
      {"lf", "[Section]\n" + kDensity + "= 6\n", kDensity, "6"},
      {"no final newline", "[Section]\r\n" + kDensity + "=8", kDensity, "8"},
      {"blanks and tabs around", "[Section]\r\n \t" + kKind + " \t=\t 2 \t\r\n", kKind, "2"},
      {"blanks in the header", "  [ Section ]  \r\n" + kKind + "=2\r\n", kKind, "2"},
      {"value with blanks inside", "[Section]\r\n" + kFile + "=/music/my song.mp3\r\n", kFile,
       "/music/my song.mp3"},
      {"value with '='", "[Section]\r\nk=a=b\r\n", "k", "a=b"},
      {"empty value", "[Section]\r\nk=\r\n", "k", ""},
      {"first of two", "[Section]\r\nk=1\r\nk=2\r\n", "k", "1"},
      {"among others", "[Other]\r\nk=0\r\n[Section]\r\nx=9\r\nk=5\r\n[More]\r\nk=7\r\n", "k", "5"},
      {"key only in the next section", "[Section]\r\nx=1\r\n[Other]\r\nk=3\r\n", "k", "<none>"},
      {"key before any section", "k=3\r\n[Section]\r\n", "k", "<none>"},
      {"no such section", "[Sections]\r\nk=3\r\n", "k", "<none>"},
      {"section differs in case", "[section]\r\nk=3\r\n", "k", "3"},
      {"key differs in case", "[Section]\r\nK=3\r\n", "k", "3"},
      {"full-width katakana key", "[Section]\r\n" + kRepeatFullWidth + "=3\r\n", kRepeat, "<none>"},
      {"half-width katakana key", "[Section]\r\n" + kRepeat + "=3\r\n", kRepeatFullWidth, "<none>"},
      {"byte-order mark is part of the header", "\xEF\xBB\xBF[Section]\r\nk=1\r\n", "k", "<none>"},
      {"nul bytes and junk", std::string("\x00\xFF\x01junk\x00", 8) + "\r\n[Section]\r\nk=v\r\n", "k", "v"},
      {"header without ']'", "[Section\r\nk=1\r\n", "k", "<none>"},
      {"empty file", "", "k", "<none>"},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    WriteBytes(dir / "Zolen.ini", c.content);
    EXPECT_EQ(Read(dir / "Zolen.ini", "Section", c.key, "<none>"), c.expected) << c.name;
  }
}

// A search for the first ']' byte would end the name in the middle of the character and miss the
// section.
TEST(GetPrivateProfileString, FindsASectionWhoseDoubleByteNameHoldsTheBracketByte) {
  // U+2010 is 81 5D in CP932; its second byte is ']'.
  const std::string section = ToAnsi(u"A\u2010B");
  // The literal is split because B is a hexadecimal digit: in one piece, \x5DB would be read as a
  // single escape.
  ASSERT_EQ(section, "A\x81\x5D" "B");
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "[" + section + "]\r\nk=1\r\n");
  EXPECT_EQ(Read(dir / "Zolen.ini", section, "k"), "1");
}

TEST(GetPrivateProfileString, GivesTheDefaultWithoutAReadableFile) {
  TempFolder dir;
  fs::create_directory(dir / "folder.ini");
  // Four ways to have no readable file: none there, a folder in its place, a parent folder that
  // does not exist, and an empty path.
  const fs::path paths[] = {dir / "missing.ini", dir / "folder.ini", dir / "missing" / "Zolen.ini",
                            fs::path()};
  for (const auto& path : paths) {
    EXPECT_EQ(Read(path, "Section", kKind, "dflt"), "dflt") << path;
    EXPECT_EQ(Read(path, "Section", kKind), "") << path;
  }
  // Asking for a key must not create the file.
  EXPECT_FALSE(fs::exists(dir / "missing.ini"));
}

TEST(GetPrivateProfileString, CopiesAtMostSizeMinusOneBytes) {
  TempFolder dir;
  const std::string longValue(300, 'x');
  WriteBytes(dir / "Zolen.ini", "[Section]\r\n" + kFile + "=" + longValue + "\r\n");
  // Of the 300 bytes 255 fit, as the last place in the buffer belongs to the NUL.
  EXPECT_EQ(Read(dir / "Zolen.ini", "Section", kFile), std::string(255, 'x'));

  // The '#' marks show how far the reader writes. With a size of 3 it stores two bytes and the
  // NUL, and the fourth place keeps its mark.
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetPrivateProfileString("Section", kFile, "", small, 3, dir / "Zolen.ini"), 2u);
  EXPECT_EQ(std::string(small, 4), std::string("xx\0#", 4));
  EXPECT_EQ(GetPrivateProfileString("Section", kFile, "", small, 0, dir / "Zolen.ini"), 0u);
  // With a size of 0 not even a NUL is stored; the 'x' is left from the call before.
  EXPECT_EQ(small[0], 'x');
  // The default is cut by the same rule as a value from the file: a size of 4 leaves "lon".
  EXPECT_EQ(GetPrivateProfileString("Section", "none", "long default", small, 4, dir / "Zolen.ini"),
            3u);
  EXPECT_EQ(std::string(small), "lon");
}

// A cut never leaves the first byte of a double-byte character alone: the
// character goes whole or not at all.
TEST(GetPrivateProfileString, CutsBeforeADoubleByteCharacterThatDoesNotFit) {
  const std::string song = ToAnsi(u"曲");
  // `size` counts the NUL too. With 256, 254 letters leave one free byte, too few for the two-byte
  // character, so it is dropped; after 253 letters it just fits and the "y" is lost. A size of 4
  // holds one of two characters, a size of 2 none.
  struct Case {
    const char* name;
    std::string value;
    std::size_t size;
    std::string expected;
  } cases[] = {
      {"character across the 255th byte", std::string(254, 'x') + song, 256, std::string(254, 'x')},
      {"character ending on the 255th byte", std::string(253, 'x') + song + "y", 256,
       std::string(253, 'x') + song},
      {"small buffer", song + song, 4, song},
      {"buffer for one byte", song, 2, ""},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same value is stored once as CP932 bytes and once as UTF-16, since the cut must fall in
    // the same place after a conversion.
    for (const std::string& file : {"[Section]\r\nk=" + c.value + "\r\n", Utf16LeFile(u"[Section]\r\nk=" + FromAnsi(c.value))}) {
      WriteBytes(dir / "Zolen.ini", file);
      std::string buffer(c.size, '#');
      const std::size_t n = GetPrivateProfileString("Section", "k", "", buffer.data(), c.size, dir / "Zolen.ini");
      // Taking n + 1 bytes includes the terminator, so both the count and the NUL's position are
      // checked.
      EXPECT_EQ(buffer.substr(0, n + 1), c.expected + '\0');
    }
  }
}

// Files in UTF-8, with or without a byte-order mark, are bytes like any other.
TEST(GetPrivateProfileString, ReadsAUtf8FileAsItsBytes) {
  const std::string song = "\xE6\x9B\xB2";  // 曲 in UTF-8
  TempFolder dir;
  for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
    // The comment line takes up the byte-order mark, leaving the header on a line of its own where
    // it is recognised.
    WriteBytes(dir / "Zolen.ini", bom + ";\r\n[Section]\r\nk=" + song + "\r\n");
    EXPECT_EQ(Read(dir / "Zolen.ini", "Section", "k"), song);
  }
}

TEST(GetPrivateProfileString, GivesACharacterOfAUtf16FileWithoutACodePageFormAsAQuestionMark) {
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", Utf16LeFile(u"[Section]\r\nk=a\u00E9\U0001F600b\r\n"));
  EXPECT_EQ(Read(dir / "Zolen.ini", "Section", "k"), "a??b");
}

TEST(GetPrivateProfileString, CopesWithAFileOfMegabytes) {
  TempFolder dir;
  std::string content;
  // Nearly four megabytes of short lines and then one line of a megabyte come before the section,
  // so the reader has to get through all of them to find the key.
  for (int i = 0; i < 200000; ++i) content += "junk line " + std::to_string(i) + "=x\r\n";
  content += std::string(1 << 20, 'z');
  content += "\r\n[Section]\r\n" + kDensity + "= 4\r\n";
  WriteBytes(dir / "Zolen.ini", content);
  EXPECT_EQ(Read(dir / "Zolen.ini", "Section", kDensity), "4");
}

struct WriteCase {
  const char* name;
  std::string before;
  std::string key;
  std::string value;
  std::string after;
};

TEST(WritePrivateProfileString, UpdatesOnlyTheKeyLine) {
  // A key that exists is changed in its place, and the blanks before '=' and the line's own ending
  // stay. A new key goes after the last filled line of its section, ahead of trailing blank lines.
  // Added lines end in "\r\n" even in a file that uses "\n", and a last line without a newline is
  // completed first. Of two equal keys only the first changes, the one the reader finds.
  const WriteCase cases[] = {
      {"new file", "<none>", kKind, " 1", "[Section]\r\n" + kKind + "= 1\r\n"},
      {"in place", "[Section]\r\n" + kKind + "= 2\r\n" + kDensity + "= 6\r\n", kKind, " 1",
       "[Section]\r\n" + kKind + "= 1\r\n" + kDensity + "= 6\r\n"},
      {"in place keeps the rest of the line",
       "; note\n[Section]\n  " + kKind + " \t= 2\nX=y", kKind, " 0",
       "; note\n[Section]\n  " + kKind + " \t= 0\nX=y"},
      {"in place on a last line without newline", "[Section]\r\nk=old", "k", "new",
       "[Section]\r\nk=new"},
      {"first of two", "[Section]\r\nk=1\r\nk=2\r\n", "k", "3", "[Section]\r\nk=3\r\nk=2\r\n"},
      {"added after the last filled line",
       "[Section]\r\nA=1\r\n\r\n \t\r\n[Other]\r\nB=2\r\n", "C", "3",
       "[Section]\r\nA=1\r\nC=3\r\n\r\n \t\r\n[Other]\r\nB=2\r\n"},
      {"added to an empty section", "[Section]\n\n[Other]\n", "C", "3",
       "[Section]\nC=3\r\n\n[Other]\n"},
      {"added after a last line without newline", "[Section]\r\nA=1", "B", "2",
       "[Section]\r\nA=1\r\nB=2\r\n"},
      {"section appended", "[Other]\r\nX=1\r\n", "k", "v", "[Other]\r\nX=1\r\n[Section]\r\nk=v\r\n"},
      {"section appended after a last line without newline", "[Other]\nX=1", "k", "v",
       "[Other]\nX=1\r\n[Section]\r\nk=v\r\n"},
      {"section appended to an empty file", "", "k", "v", "[Section]\r\nk=v\r\n"},
      {"full-width key is another key", "[Section]\r\n" + kRepeat + "= 3\r\n", kRepeatFullWidth, " 4",
       "[Section]\r\n" + kRepeat + "= 3\r\n" + kRepeatFullWidth + "= 4\r\n"},
      {"other bytes untouched",
       std::string("\xFF\x00junk", 6) + "\r\n[Other]\nk=1\n[Section]\r\n;c\r\nk=1\r\n\x81\x40=" +
           std::string(1, '\0') + "\r\n",
       "k", "2",
       std::string("\xFF\x00junk", 6) + "\r\n[Other]\nk=1\n[Section]\r\n;c\r\nk=2\r\n\x81\x40=" +
           std::string(1, '\0') + "\r\n"},
      {"empty value", "[Section]\r\nk=1\r\n", "k", "", "[Section]\r\nk=\r\n"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    if (c.before != "<none>") WriteBytes(dir / "Zolen.ini", c.before);
    EXPECT_TRUE(WritePrivateProfileString("Section", c.key, c.value, dir / "Zolen.ini")) << c.name;
    EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), c.after) << c.name;
    // The settings file must be the only entry, so a helper file left by the write would fail
    // here.
    EXPECT_EQ(dir.Listing(), "Zolen.ini\n") << c.name;
  }
}

TEST(WritePrivateProfileString, WrittenValuesReadBack) {
  TempFolder dir;
  const fs::path file = dir / "Zolen.ini";
  const std::string path = ToAnsi(u"/home/利用者/音楽/曲.mp3");
  ASSERT_TRUE(WritePrivateProfileString("Section", kKind, " 2", file));
  ASSERT_TRUE(WritePrivateProfileString("Section", kRepeat, " 0", file));
  ASSERT_TRUE(WritePrivateProfileString("Section", kFile, path, file));
  ASSERT_TRUE(WritePrivateProfileString("Section", kDensity, " 10", file));
  // Writing the first key again must change it where it stands; the expected bytes below still
  // have it at the top.
  ASSERT_TRUE(WritePrivateProfileString("Section", kKind, " 1", file));
  EXPECT_EQ(ReadBytes(file), "[Section]\r\n" + kKind + "= 1\r\n" + kRepeat + "= 0\r\n" + kFile + "=" +
                                 path + "\r\n" + kDensity + "= 10\r\n");
  // The leading blank is kept in the file, as the bytes above show, but dropped on reading.
  EXPECT_EQ(Read(file, "Section", kKind), "1");
  EXPECT_EQ(Read(file, "Section", kFile), path);
  EXPECT_EQ(Read(file, "Section", kDensity), "10");
}

TEST(WritePrivateProfileString, RefusesTextsThatWouldAddLines) {
  struct Case {
    std::string section, key, value;
  };
  // A line break in any of the three texts could start a line of its own, even a lone '\r'. A key
  // with '=' would come back wrong, since the reader splits "a=b=1" into the key "a" and the value
  // "b=1". Names that are empty, and a key of blanks only, are refused too.
  const Case cases[] = {
      {"Section", "k", "1\r\n[Evil]"}, {"Section", "k", "1\n"},    {"Section", "k", "\r"},
      {"Section", "k\r\nx", "1"},      {"Sec\ntion", "k", "1"},    {"Section", "a=b", "1"},
      {"Section", "", "1"},            {"", "k", "1"},             {"Section", " \t", "1"},
  };
  TempFolder dir;
  const std::string before = "[Section]\r\nk=0\r\n";
  WriteBytes(dir / "Zolen.ini", before);
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, dir / "Zolen.ini"));
    EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), before);
  }
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(WritePrivateProfileString, FailsWithoutTouchingWhatIsThere) {
  TempFolder dir;
  // A folder that carries the name of the settings file must neither be replaced nor removed.
  fs::create_directory(dir / "Zolen.ini");
  EXPECT_FALSE(WritePrivateProfileString("Section", "k", "1", dir / "Zolen.ini"));
  EXPECT_TRUE(fs::is_directory(dir / "Zolen.ini"));
  // Missing parent folders are not created for the caller.
  EXPECT_FALSE(WritePrivateProfileString("Section", "k", "1", dir / "missing" / "Zolen.ini"));
  // The proc file system takes no new files, not even from root, so this case needs no permission
  // check.
  EXPECT_FALSE(WritePrivateProfileString("Section", "k", "1", "/proc/Zolen.ini"));
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(WritePrivateProfileString, FailsInAReadOnlyFolder) {
  if (!PermissionsAreEnforced()) GTEST_SKIP() << "permissions do not stop root";
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "[Section]\r\nk=0\r\n");
  // The folder can still be listed and entered, but no entry can be added or replaced. The file's
  // own permissions are left alone, so it is the folder that makes the write fail.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WritePrivateProfileString("Section", "k", "1", dir / "Zolen.ini"));
  // Given back before the checks, and so that the temporary folder can be emptied again.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "[Section]\r\nk=0\r\n");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(WritePrivateProfileString, DoesNotReplaceAFileItCannotRead) {
  if (!PermissionsAreEnforced()) GTEST_SKIP() << "permissions do not stop root";
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "[Section]\r\nk=0\r\nother=1\r\n");
  // The file can be written but not read, and the folder would allow a replacement. Treating the
  // unreadable content as empty would lose the line "other=1", so the write has to fail.
  fs::permissions(dir / "Zolen.ini", fs::perms::owner_write);
  EXPECT_FALSE(WritePrivateProfileString("Section", "k", "1", dir / "Zolen.ini"));
  // Reading has to be allowed again before the test can compare the content.
  fs::permissions(dir / "Zolen.ini", fs::perms::owner_read);
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "[Section]\r\nk=0\r\nother=1\r\n");
}

TEST(WritePrivateProfileString, NamesAndValuesEndAtANul) {
  TempFolder dir;
  // The lengths are given because a plain literal would already end at the first NUL, and the
  // functions would never see the bytes after it.
  const std::string section("Section\0   ", 11);
  const std::string key("k\0junk", 6);
  ASSERT_TRUE(WritePrivateProfileString(section, key, std::string("v\0w", 3), dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "[Section]\r\nk=v\r\n");
  // The reader gets the same names with their tails and must cut them at the NUL as the writer
  // did, or it would miss the key.
  EXPECT_EQ(Read(dir / "Zolen.ini", section, key), "v");
}

}  // namespace
}  // namespace platform
