// Where the Windows program keeps its settings and temporary bitmap, by what
// can be written.
#include "platform/win32/os/win32_user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/win32/os/win32_os_services.h"
#include "tests/unit/temp_folder.h"

namespace platform::win32 {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

class AppDataFoldersTest : public testing::Test {
 protected:
  // The program folder and both application data folders exist before each test, but no "Zolen"
  // folder does, so one found later was made by ChooseFileFolders.
  AppDataFoldersTest() {
    fs::create_directories(program);
    fs::create_directories(appData.roaming);
    fs::create_directories(appData.local);
  }

  // A folder in which no file can be made: a plain file stands where a folder
  // is needed above it. Access rules, which deny the same in C:\Windows, are not
  // enforced by Wine for its root user.
  fs::path Unwritable(const char* name) {
    const fs::path blocker = tmp / name;
    WriteBytes(blocker, "x");
    return blocker / "folder";
  }

  // This stays the first member: program and appData are built from it, and members are
  // initialised in the order of their declaration.
  TempFolder tmp;
  fs::path program = tmp / "program";
  AppDataFolders appData{tmp / "Roaming", tmp / "Local"};
};

TEST_F(AppDataFoldersTest, AWritableProgramFolderKeepsBothBesideTheProgram) {
  const FileFolders folders = ChooseFileFolders(program, appData);
  EXPECT_EQ(folders.settings, program);
  EXPECT_EQ(folders.temporary, program);
  // With the program's folder writable, the user's folders must not even be created.
  EXPECT_FALSE(fs::exists(appData.roaming / "Zolen"));
  EXPECT_FALSE(fs::exists(appData.local / "Zolen"));
  EXPECT_TRUE(fs::is_empty(program)) << "the probe leaves nothing behind";
}

TEST_F(AppDataFoldersTest, AnUnwritableProgramFolderMovesThemToTheUsersAppData) {
  const fs::path installed = Unwritable("not-a-folder");
  // The flag only labels the trace. The first pass makes the folders and the second finds them
  // because nothing removes them in between, so the order false, true matters.
  for (const bool zolenFoldersExist : {false, true}) {
    SCOPED_TRACE(zolenFoldersExist ? "folders there" : "folders made");
    const FileFolders folders = ChooseFileFolders(installed, appData);
    EXPECT_EQ(folders.settings, appData.roaming / "Zolen");
    EXPECT_EQ(folders.temporary, appData.local / "Zolen");
    EXPECT_TRUE(fs::is_directory(folders.settings));
    EXPECT_TRUE(fs::is_directory(folders.temporary));
    EXPECT_TRUE(fs::is_empty(folders.settings));
    EXPECT_TRUE(WriteFileReplacing(folders.settings / "Zolen.ini", "[Section]\r\n"));
    // The second pass expects an empty settings folder again, so the file written as proof that it
    // is usable has to go.
    fs::remove(folders.settings / "Zolen.ini");
  }
}

// Settings and temporary files are placed independently: losing the roaming folder moves only the
// settings back, losing the local one only the temporary files. The program's folder is the last
// resort and is returned although nothing can be written there.
TEST_F(AppDataFoldersTest, WhereTheUsersFolderCannotBeHadThatFileStaysInTheProgramsFolder) {
  const fs::path installed = Unwritable("not-a-folder");
  struct Case {
    AppDataFolders appData;
    fs::path settings, temporary;
  };
  // Empty and relative paths count as no folder at all. Accepting "relative" would put the files
  // under whatever the current directory happens to be.
  const Case cases[] = {
      {{Unwritable("no-roaming"), appData.local}, installed, appData.local / "Zolen"},
      {{appData.roaming, Unwritable("no-local")}, appData.roaming / "Zolen", installed},
      {{fs::path(), fs::path()}, installed, installed},
      {{"relative", "relative"}, installed, installed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appData.roaming.string() + " | " + c.appData.local.string());
    const FileFolders folders = ChooseFileFolders(installed, c.appData);
    EXPECT_EQ(folders.settings, c.settings);
    EXPECT_EQ(folders.temporary, c.temporary);
  }
}

// This test uses the real profile of the user running it, not a temporary one, so it needs both
// application data folders to be writable.
TEST(Win32KnownFolders, AreTheUsersOwnAndTheProgramInAWritableFolderKeepsItsFilesBesideItself) {
  const AppDataFolders known = KnownAppDataFolders();
  EXPECT_TRUE(known.roaming.is_absolute()) << known.roaming;
  EXPECT_TRUE(known.local.is_absolute()) << known.local;
  EXPECT_NE(known.roaming, known.local);
  EXPECT_TRUE(CanMakeFilesIn(known.roaming));
  EXPECT_TRUE(CanMakeFilesIn(known.local));

  // These expectations hold only when the test program itself runs from a writable folder; from a
  // protected one the services would choose the user's folders.
  const Win32OsServices os;
  EXPECT_EQ(os.SettingsFolder(), os.AppPath());
  EXPECT_EQ(os.TemporaryFolder(), os.AppPath());
}

}  // namespace
}  // namespace platform::win32
