/*
 * Checks how settings are read from and written to Zolen.ini, using real files in a temporary
 * program folder. Most loading tests write a file body, call LoadSettings and compare the globals
 * of Sound_02 and Zolen_B with what the text should give. The remaining tests call ReadIni,
 * WriteIni and FileExists directly, and compare written files byte for byte. The globals outlive a
 * single load, so the value they hold beforehand matters where bad input is skipped.
 */
#include "startup/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/files.h"
#include "startup/zolen_b.h"
#include "tests/unit/temp_folder.h"
#include "test_program.h"

namespace {

// The four keys in code page 932.
const std::string kKind = "\x42\x47\x4D\x8B\xE6\x95\xAA";
const std::string kRepeat = "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4";
const std::string kFile = "\x42\x47\x4D\xCC\xA7\xB2\xD9";
const std::string kDensity = "\x95\x60\x89\xE6\x96\xA7\x93\x78";

// The settings read as Main reads them, into the music module's globals.
void LoadSettings(platform::System& sys) {
  // The three music settings are handed over by the caller, while the density goes straight into
  // Zolen_B::Density.
  Zolen_B::LoadSettings(sys, {Sound_02::BgmKind, Sound_02::BgmRepeat, Sound_02::BgmFile});
}

// The value is taken as it is, so tests choose between " 2", as the dialog writes it, and a bare
// "2".
std::string Line(const std::string& key, const std::string& value) {
  return key + "=" + value + "\r\n";
}

class LoadSettingsTest : public testing::Test {
 protected:
  void Load(const std::string& body) {
    p.WriteSettingsFile("[Section]\r\n" + body);
    LoadSettings(p.sys);
  }
  std::string ExistingFile(const std::string& name) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned. One byte will do, because loading needs no more than a file that
    // opens.
    std::ofstream(p.Folder() / name) << "x";
    return (p.Folder() / name).string();
  }
  TestProgram p;
};

// Reading must not leave a file behind; the density defaults to 6 and the other numbers to 0.
TEST_F(LoadSettingsTest, NoFileGivesTheDefaultsAndCreatesNothing) {
  LoadSettings(p.sys);
  EXPECT_EQ(Sound_02::BgmKind, 0);
  EXPECT_EQ(Sound_02::BgmRepeat, 0);
  EXPECT_EQ(Sound_02::BgmFile, u"");
  EXPECT_EQ(Zolen_B::Density, 6);
  EXPECT_FALSE(std::filesystem::exists(p.Folder() / "Zolen.ini"));
}

TEST_F(LoadSettingsTest, TheFileBesideTheProgramIsReadUntilTheUsersFolderHasOne) {
  testing_support::TempFolder user;
  p.os.settingsFolder = platform::FromFsPath(user.path());
  const std::string music = ExistingFile("song.mp3");
  p.WriteSettingsFile("[Section]\r\n" + Line(kKind, "2") + Line(kFile, music) + Line(kDensity, "4"));
  LoadSettings(p.sys);
  EXPECT_EQ(Sound_02::BgmKind, 2);
  EXPECT_EQ(Sound_02::BgmFile, platform::FromAnsi(music));
  EXPECT_EQ(Zolen_B::Density, 4);
  EXPECT_EQ(user.Listing(), "") << "reading made the user's copy";

  // Once the user's folder has a file, it alone counts.
  std::ofstream(user.path() / "Zolen.ini", std::ios::binary) << "[Section]\r\n" + Line(kDensity, "8");
  // The two files are not merged: the user's copy holds just the density, so source and music file
  // fall back to their defaults although the file beside the program still sets them.
  LoadSettings(p.sys);
  EXPECT_EQ(Sound_02::BgmKind, 0);
  EXPECT_EQ(Sound_02::BgmFile, u"");
  EXPECT_EQ(Zolen_B::Density, 8);
}

// Reading rounds down, unlike the dialog's rounding on save: -0.5 gives -1 and 32767.9 still fits
// as 32767. Text that is no number, or one too large for 16 bits, is skipped and the start value
// stays. 40 is kept although the scroll bar ends at 10.
TEST_F(LoadSettingsTest, NumbersAreFlooredAndUnrangedOrSkippedWhenBad) {
  struct Case {
    std::string text;
    int16_t expected;  // from a start value of 0; empty density gives 6
  } cases[] = {{" 6", 6},     {"6", 6},   {"6.9", 6},   {"6e0", 6}, {"-0.5", -1},
               {"abc", 0},    {"99999", 0}, {"-32768", -32768}, {"32767.9", 32767},
               {"40", 40},    {"", 6}};
  for (const Case& c : cases) {
    TestProgram q;
    q.WriteSettingsFile("[Section]\r\n" + Line(kDensity, c.text) + Line(kKind, c.text) +
                        Line(kRepeat, c.text));
    LoadSettings(q.sys);
    SCOPED_TRACE("value \"" + c.text + "\"");
    EXPECT_EQ(Zolen_B::Density, c.expected);
    // Empty text is the one case where the keys differ: the density takes its default of 6, the
    // others 0.
    const int16_t kindOrRepeat = c.text.empty() ? 0 : c.expected;
    EXPECT_EQ(Sound_02::BgmKind, kindOrRepeat);
    EXPECT_EQ(Sound_02::BgmRepeat, kindOrRepeat);
  }
}

TEST_F(LoadSettingsTest, MusicFileSourceNeedsAFileThatCanBeOpened) {
  const std::string music = ExistingFile("music.mp3");
  Load(Line(kKind, " 2") + Line(kFile, music));
  EXPECT_EQ(Sound_02::BgmKind, 2);
  EXPECT_EQ(Sound_02::BgmFile, platform::FromUtf8(music));

  std::filesystem::remove(music);
  // Put back by hand so that the second read starts from 0 and not from the 2 just loaded.
  Sound_02::BgmKind = 0;
  LoadSettings(p.sys);
  EXPECT_EQ(Sound_02::BgmKind, 0);
  EXPECT_EQ(Sound_02::BgmFile, u"");
}

// Source 1 needs no music file, so a path that cannot be opened is dropped without touching the
// source.
TEST_F(LoadSettingsTest, TheCdSourceIsKeptWhateverTheFile) {
  for (const std::string& file : {std::string(), std::string("/no/such/file.mp3")}) {
    TestProgram q;
    q.WriteSettingsFile("[Section]\r\n" + Line(kKind, " 1") + Line(kFile, file));
    LoadSettings(q.sys);
    EXPECT_EQ(Sound_02::BgmKind, 1);
    EXPECT_EQ(Sound_02::BgmFile, u"");
  }
}

// The file test passes without the backslash, yet the stored path keeps it.
TEST_F(LoadSettingsTest, OneTrailingBackslashIsIgnoredByTheFileTestOnly) {
  const std::string music = ExistingFile("song.wav");
  Load(Line(kKind, " 2") + Line(kFile, music + "\\"));
  EXPECT_EQ(Sound_02::BgmKind, 2);
  EXPECT_EQ(Sound_02::BgmFile, platform::FromUtf8(music + "\\"));
}

// The folder exists but cannot be opened as a file, so source 2 falls back to 0 and the path is
// cleared.
TEST_F(LoadSettingsTest, AFolderIsNoMusicFile) {
  Load(Line(kKind, " 2") + Line(kFile, p.Folder().string()));
  EXPECT_EQ(Sound_02::BgmKind, 0);
  EXPECT_EQ(Sound_02::BgmFile, u"");
}

// The source has no upper limit on loading; the dialog shows such a value without a mark.
TEST_F(LoadSettingsTest, SourceFiveIsTakenAsItIs) {
  Load(Line(kKind, "5"));
  EXPECT_EQ(Sound_02::BgmKind, 5);
}

// The real key uses half-width katakana, which are other bytes in code page 932. The two spellings
// are not treated as equal, so the 7 is not read.
TEST_F(LoadSettingsTest, KeysWithFullWidthKatakanaAreOtherKeys) {
  const std::u16string fullWidthRepeat = u"BGMリピート";
  Load(platform::ToAnsi(fullWidthRepeat) + "=7\r\n");
  EXPECT_EQ(Sound_02::BgmRepeat, 0);
}

TEST_F(LoadSettingsTest, ALongMusicPathIsCutTo255Bytes) {
  // A real file whose path is exactly the first 255 bytes of a longer value.
  std::string folder = p.Folder().string() + "/";
  // Pads the name so that folder and name together are exactly 255 bytes. The temporary folder's
  // path must be shorter than that, since the subtraction is unsigned.
  std::string name(255 - folder.size(), 'a');
  std::ofstream(folder + name) << "x";
  // No file exists under the full 259 bytes, so keeping source 2 shows that the value is cut
  // before the file is tested.
  Load(Line(kKind, " 2") + Line(kFile, folder + name + "bbbb"));
  EXPECT_EQ(Sound_02::BgmKind, 2);
  EXPECT_EQ(Sound_02::BgmFile, platform::FromUtf8(folder + name));
}

// A missing key, section or file all give the same empty text, so a caller cannot tell them apart.
// The same key in another section is ignored.
TEST(ReadIni, GivesTheValueOrEmpty) {
  TestProgram p;
  p.WriteSettingsFile("[Other]\r\nkey=no\r\n[Section]\r\nkey=yes\r\n");
  const std::u16string path = Zolen_B::SettingsFilePath(p.sys);
  EXPECT_EQ(Zolen_B::ReadIni(u"Section", u"key", path), u"yes");
  EXPECT_EQ(Zolen_B::ReadIni(u"Section", u"missing", path), u"");
  EXPECT_EQ(Zolen_B::ReadIni(u"Nowhere", u"key", path), u"");
  EXPECT_EQ(Zolen_B::ReadIni(u"Section", u"key", path + u".none"), u"");
}

// An existing key is replaced where it stands and a new one goes to the end of the section; the
// comment and the unrelated key survive.
TEST(WriteIni, WritesTheKeysInCodePage932AndKeepsOtherLines) {
  TestProgram p;
  p.WriteSettingsFile("; kept\r\n[Section]\r\n" + Line(kDensity, " 9") + "other=1\r\n");
  const std::u16string path = Zolen_B::SettingsFilePath(p.sys);
  EXPECT_TRUE(Zolen_B::WriteIni(Zolen_B::kSection, Zolen_B::kKeyDensity, u" 6", path));
  EXPECT_TRUE(Zolen_B::WriteIni(Zolen_B::kSection, Zolen_B::kKeyBgmKind, u" 1", path));
  EXPECT_EQ(p.SettingsFileBytes(),
            "; kept\r\n[Section]\r\n" + Line(kDensity, " 6") + "other=1\r\n" + Line(kKind, " 1"));
}

// An empty value still writes its "key=" line. A missing file is created, a missing folder is not,
// and the result is false.
TEST(WriteIni, CreatesTheFileAndReportsAFolderThatCannotBeWritten) {
  TestProgram p;
  const std::u16string path = Zolen_B::SettingsFilePath(p.sys);
  EXPECT_TRUE(Zolen_B::WriteIni(u"Section", Zolen_B::kKeyBgmFile, u"", path));
  EXPECT_EQ(p.SettingsFileBytes(), "[Section]\r\n" + Line(kFile, ""));
  EXPECT_FALSE(Zolen_B::WriteIni(u"Section", u"k", u"v", u"/no/such/folder/Zolen.ini"));
}

TEST(FileExists, OpensForReading) {
  TestProgram p;
  std::ofstream(p.Folder() / "f.txt") << "x";
  const std::u16string folder = p.os.appPath;
  EXPECT_EQ(Zolen_B::FileExists(platform::JoinPath(folder, u"f.txt")), platform::kTrue);
  EXPECT_EQ(Zolen_B::FileExists(platform::JoinPath(folder, u"g.txt")), platform::kFalse);
  EXPECT_EQ(Zolen_B::FileExists(folder), platform::kFalse);
  EXPECT_EQ(Zolen_B::FileExists(u""), platform::kFalse);
  EXPECT_EQ(Zolen_B::FileExists(u"\\"), platform::kFalse);
  // The length of 8 keeps the null inside the name; without it the string would end after "bad"
  // and test another path.
  EXPECT_EQ(Zolen_B::FileExists(std::u16string(u"bad\0name", 8)), platform::kFalse);
}

}  // namespace
