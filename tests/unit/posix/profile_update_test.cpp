// Updates of the settings file as a whole: several keys at once, through a
// symbolic link, and a file that could not be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/text/profile.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/utf16_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(WritePrivateProfileEntries, WritesTheKeysInOrderAndLeavesOutOnlyThoseItRefuses) {
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "[Section]\r\nb=0\r\n");
  const ProfileEntry entries[] = {{"a", " 1"}, {"b", "line\nbreak"}, {"c=d", "x"}, {"b", " 2"}, {"e", ""}};
  EXPECT_FALSE(WritePrivateProfileEntries("Section", entries, dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "[Section]\r\nb= 2\r\na= 1\r\ne=\r\n");

  const ProfileEntry good[] = {{"a", "3"}, {"f", "4"}};
  EXPECT_TRUE(WritePrivateProfileEntries("Section", good, dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "[Section]\r\nb= 2\r\na=3\r\ne=\r\nf=4\r\n");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(WritePrivateProfileEntries, WritesNothingWithoutAKeyItCanWrite) {
  TempFolder dir;
  const ProfileEntry refused[] = {{"", "1"}, {"k", "\r"}};
  EXPECT_FALSE(WritePrivateProfileEntries("Section", refused, dir / "Zolen.ini"));
  EXPECT_FALSE(WritePrivateProfileEntries("Section", {}, dir / "Zolen.ini"));
  EXPECT_EQ(dir.Listing(), "");
}

TEST(WritePrivateProfileString, WritesTheFileBehindASymbolicLink) {
  TempFolder dir;
  WriteBytes(dir / "real.ini", "[Section]\r\nk=0\r\n");
  fs::create_symlink("real.ini", dir / "Zolen.ini");
  ASSERT_TRUE(WritePrivateProfileString("Section", "k", "1", dir / "Zolen.ini"));
  EXPECT_TRUE(fs::is_symlink(dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "real.ini"), "[Section]\r\nk=1\r\n");
}

// The last byte of a UTF-16 file with an odd length belongs to no character;
// it stays where it is at the end.
TEST(WritePrivateProfileString, KeepsTheOddLastByteOfAUtf16File) {
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", testing_support::Utf16LeFile(u"[Section]\r\nk=0\r\n") + "\x41");
  ASSERT_TRUE(WritePrivateProfileString("Section", "j", "1", dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), testing_support::Utf16LeFile(u"[Section]\r\nk=0\r\nj=1\r\n") + "\x41");
}

// A missing file that could not be written in full is not left behind empty:
// the process may write no more than a few bytes to any file.
TEST(WritePrivateProfileString, LeavesNoFileWhenANewFileCannotBeWritten) {
  TempFolder dir;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    std::_Exit(WritePrivateProfileString("Section", "k", std::string(100, 'x'), dir / "Zolen.ini") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
  EXPECT_EQ(dir.Listing(), "");
}

}  // namespace
}  // namespace platform
