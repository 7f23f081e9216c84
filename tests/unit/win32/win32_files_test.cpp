// The Win32 side of the files seam and the command line as Windows passes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/win32/os/win32_os_services.h"
#include "platform/win32/windows_api.h"
#include "tests/unit/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// ExecutableFolder is checked against a file known to be in it, the test program under its own
// name, so renaming the test executable means changing this string too.
TEST(Win32Files, TheProgramsFolderHoldsTheRunningProgram) {
  const fs::path folder = ExecutableFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(fs::is_regular_file(folder / "zolen_unit_tests.exe")) << folder;
}

// A backslash goes in only where the folder is not empty and does not already end in one. The root
// "C:\" therefore gains no second one, and an empty folder leaves the bare name, which stays
// relative instead of pointing at a drive's root.
TEST(Win32Files, JoinsWithOneBackslash) {
  struct Case {
    std::u16string folder, name, joined;
  };
  const Case cases[] = {
      {u"C:\\Zolen", u"Zolen.ini", u"C:\\Zolen\\Zolen.ini"},
      {u"C:\\Zolen\\", u"Zolen.ini", u"C:\\Zolen\\Zolen.ini"},
      {u"C:\\", u"Zolen_Mas.bmp", u"C:\\Zolen_Mas.bmp"},
      {u"", u"Zolen.ini", u"Zolen.ini"},
      {u"D:\\描画", u"設定.ini", u"D:\\描画\\設定.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
}

// The half-width katakana must come through unit for unit. A conversion through a code page or a
// normalisation to full width would name another file.
TEST(Win32Files, PathsAreUtf16AsTheyAre) {
  const std::u16string path = u"C:\\曲\\描画ﾌｧｲﾙ.mp3";
  EXPECT_EQ(ToFsPath(path).native(), L"C:\\曲\\描画ﾌｧｲﾙ.mp3");
  EXPECT_EQ(FromFsPath(ToFsPath(path)), path);
}

TEST(Win32Files, OnlyFilesCanBeOpenedForReading) {
  TempFolder dir;
  WriteBytes(dir / "曲.wav", "RIFF");
  fs::create_directory(dir / "folder");
  EXPECT_TRUE(CanOpenForReading(dir / "曲.wav"));
  EXPECT_FALSE(CanOpenForReading(dir / "folder"));
  EXPECT_FALSE(CanOpenForReading(dir / "missing.wav"));
  EXPECT_EQ(ReadFileBytes(dir / "曲.wav"), "RIFF");
  // A folder reads as nullopt and not as an empty string, so a failed read stays distinct from an
  // empty file.
  EXPECT_EQ(ReadFileBytes(dir / "folder"), std::nullopt);
}

TEST(Win32Files, ReplacingLeavesTheNewContentAndNoTemporaryFile) {
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "old");
  for (const Durability durability : {Durability::Durable, Durability::Transient}) {
    EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new", durability));
    EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "new");
    // The listing names everything in the folder, so a temporary file left by either durability
    // would show as a second line.
    EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
  }
  // A missing parent folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(WriteFileReplacing(dir / "no folder" / "Zolen.ini", "x"));
}

TEST(Win32Files, AnAbandonedTemporaryFileGoesAndOneStillBeingWrittenStays) {
  TempFolder dir;
  // Both names have the form of temporary files for Zolen.ini, and the later write of Zolen.ini is
  // what clears them. Only the open handle tells the two apart.
  WriteBytes(dir / ".Zolen.ini.tmp-99999-0", "abandoned");
  WriteBytes(dir / ".Zolen.ini.tmp-99998-0", "being written");
  // A writer holds its file open without sharing it for deletion.
  const HANDLE writer = CreateFileW((dir / ".Zolen.ini.tmp-99998-0").c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  CloseHandle(writer);
  // The writer's handle is closed by now, so the second file is still here because it could not be
  // deleted during the write.
  EXPECT_EQ(dir.Listing(), ".Zolen.ini.tmp-99998-0\nZolen.ini\n");
}

// A file opened through the C runtime is not shared for deletion, so it cannot be replaced until
// the reader closes it after 200 ms. The write has to keep trying at least that long to return
// true.
TEST(Win32Files, AReaderOfTheOldFileOnlyHoldsTheReplacementUp) {
  TempFolder dir;
  WriteBytes(dir / "Zolen_Mas.bmp", "old");
  std::FILE* reader = _wfopen((dir / "Zolen_Mas.bmp").c_str(), L"rb");
  ASSERT_NE(reader, nullptr);
  std::thread closer([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::fclose(reader);
  });
  // This is an EXPECT because leaving the test before the join would destroy a joinable thread,
  // which ends the whole process.
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen_Mas.bmp", "new", Durability::Transient));
  closer.join();
  EXPECT_EQ(ReadBytes(dir / "Zolen_Mas.bmp"), "new");
}

TEST(Win32Files, AReadOnlyFileIsNotReplaced) {
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "old");
  ASSERT_TRUE(SetFileAttributesW((dir / "Zolen.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "old");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
  // Windows refuses to delete a read-only file, so the attribute comes off before the temporary
  // folder goes out of scope.
  SetFileAttributesW((dir / "Zolen.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32CommandLine, IsWhatFollowsTheProgramsName) {
  struct Case {
    std::u16string line, arguments;
  };
  // A quoted program name ends at its closing quote, so the space in "a b" does not split it; an
  // unquoted one ends at the first space or tab. Blanks before the arguments are dropped, but
  // those after them stay, as in "/a 99 ".
  const Case cases[] = {
      {u"\"C:\\Windows\\System32\\Zolen.scr\" /s", u"/s"},
      {u"\"C:\\a b\\Zolen.scr\"   /p 1234", u"/p 1234"},
      {u"Zolen.scr /c:5678", u"/c:5678"},
      {u"C:\\Zolen.scr -S", u"-S"},
      {u"Zolen.scr", u""},
      {u"\"C:\\a b\\Zolen.scr\"", u""},
      {u"Zolen.scr\t/a 99 ", u"/a 99 "},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::ArgumentText(c.line), c.arguments);
}

}  // namespace
}  // namespace platform
