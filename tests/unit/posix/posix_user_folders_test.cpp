// Where the settings file and the temporary bitmap go, by what can be written.
#include "platform/posix/posix_user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/files.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a program folder and a home below its own temporary folder. Environment
// variables come from a map, so the real environment of whoever runs the tests has no effect.
class FileFoldersTest : public testing::Test {
 protected:
  FileFoldersTest() {
    fs::create_directories(program);
    fs::create_directories(home);
    variables["HOME"] = home.string();
  }

  // A folder nobody may write, root included: a plain file stands where a
  // folder is needed below it, or the program's folder is a file's place.
  static fs::path Unwritable(const fs::path& inside) {
    const fs::path blocker = inside / "not-a-folder";
    // The unnamed stream is closed at the end of the statement, so the file is there before the
    // path is used. `inside` must already exist.
    std::ofstream(blocker) << "x";
    return blocker / "folder";
  }

  platform::ChosenFolders Choose(const fs::path& programFolder) {
    // A name missing from the map gives no value, which keeps an unset variable apart from one set
    // to an empty text.
    return platform::ChooseFileFolders(programFolder, [this](const char* name) {
      auto it = variables.find(name);
      return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
  }

  static mode_t Mode(const fs::path& path) {
    // lstat does not follow links, so a link in the folder's place would show its own mode and not
    // that of its target.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }

  // Must stay declared before `program` and `home`: members are initialised in the order of
  // declaration, and both paths are built from this folder.
  testing_support::TempFolder tmp;
  fs::path program = tmp.path() / "program";
  fs::path home = tmp.path() / "home";
  std::map<std::string, std::string> variables;
};

TEST_F(FileFoldersTest, AWritableProgramFolderKeepsBothBesideTheProgram) {
  variables["XDG_CONFIG_HOME"] = (tmp.path() / "config").string();
  const platform::FileFolders folders = Choose(program).folders;
  EXPECT_EQ(folders.settings, program);
  EXPECT_EQ(folders.temporary, program);
  // XDG_CONFIG_HOME is set, but nothing may be made below it when the program's own folder will
  // do.
  EXPECT_FALSE(fs::exists(tmp.path() / "config"));
}

TEST_F(FileFoldersTest, AnInstalledCopyUsesTheUsersFolders) {
  const fs::path installed = Unwritable(tmp.path());
  struct Case {
    const char* config;
    const char* runtime;
    const char* cache;
    fs::path settings;
    // Expected folders are written relative to the temporary folder. Settings go below the config
    // folder; the bitmap prefers the runtime folder and falls back to the cache. A variable
    // holding a relative path is treated as if unset.
    fs::path temporary;
  } cases[] = {
      {"cfg", "run", "cache", "cfg/zolen", "run/zolen"},
      {nullptr, nullptr, nullptr, "home/.config/zolen", "home/.cache/zolen"},
      {"cfg", nullptr, "cache", "cfg/zolen", "cache/zolen"},
      {"relative", "relative", nullptr, "home/.config/zolen", "home/.cache/zolen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.string());
    // The config folder and the home are cleared in each round, so folders left by an earlier one
    // cannot satisfy the checks.
    fs::remove_all(tmp.path() / "cfg");
    fs::remove_all(home);
    fs::create_directories(home);
    variables.erase("XDG_CONFIG_HOME");
    variables.erase("XDG_RUNTIME_DIR");
    variables.erase("XDG_CACHE_HOME");
    auto set = [&](const char* name, const char* value) {
      if (!value) return;
      // "relative" is passed on as it is, while other values become absolute paths below the
      // temporary folder; a null value has left the variable unset.
      variables[name] = std::string(value) == "relative" ? value : (tmp.path() / value).string();
    };
    set("XDG_CONFIG_HOME", c.config);
    set("XDG_RUNTIME_DIR", c.runtime);
    set("XDG_CACHE_HOME", c.cache);
    const platform::ChosenFolders chosen = Choose(installed);
    const platform::FileFolders& folders = chosen.folders;
    EXPECT_EQ(folders.settings, tmp.path() / c.settings);
    // This asks whether both paths reach the same folder, as the returned path may be spelled
    // differently. The settings folder above is compared by its text.
    EXPECT_TRUE(fs::equivalent(folders.temporary, tmp.path() / c.temporary)) << folders.temporary;
    EXPECT_TRUE(fs::is_directory(folders.settings));
    EXPECT_EQ(Mode(folders.temporary), 0700u);
  }
}

TEST_F(FileFoldersTest, TheBitmapsFolderIsPrivateAndNoLinkToElsewhere) {
  const fs::path installed = Unwritable(tmp.path());
  const fs::path runtime = tmp.path() / "run";
  fs::create_directories(runtime / "zolen");
  ::chmod((runtime / "zolen").c_str(), 0777);
  variables["XDG_RUNTIME_DIR"] = runtime.string();
  EXPECT_TRUE(fs::equivalent(Choose(installed).folders.temporary, runtime / "zolen"));
  // The folder existed with mode 0777 before the call, so its mode has to be tightened and not
  // just set on creation.
  EXPECT_EQ(Mode(runtime / "zolen"), 0700u) << "an open folder is closed";

  fs::remove_all(runtime / "zolen");
  fs::create_directories(tmp.path() / "elsewhere");
  // The link leads to a usable folder of the same user, and still the choice moves on to the cache
  // below the home.
  fs::create_directory_symlink(tmp.path() / "elsewhere", runtime / "zolen");
  EXPECT_TRUE(fs::equivalent(Choose(installed).folders.temporary, home / ".cache" / "zolen"))
      << "a link is passed over";
}

TEST_F(FileFoldersTest, WithNothingWritableBothStayInTheProgramsFolder) {
  const fs::path installed = Unwritable(tmp.path());
  // Home and runtime folder both lie below a plain file, so not one candidate can be created, and
  // the program's folder is the answer although it cannot be written either.
  variables["HOME"] = Unwritable(tmp.path() / "home").string();
  variables["XDG_RUNTIME_DIR"] = Unwritable(tmp.path() / "home").string();
  const platform::FileFolders folders = Choose(installed).folders;
  EXPECT_EQ(folders.settings, installed);
  EXPECT_EQ(folders.temporary, installed);
}

TEST_F(FileFoldersTest, ARuntimeFolderOthersMayChangeIsPassedOver) {
  const fs::path installed = Unwritable(tmp.path());
  const fs::path runtime = tmp.path() / "run";
  struct Case {
    const char* name;
    mode_t mode;
    bool anotherUser;
  } cases[] = {
      {"world-writable", 01777, false},
      {"group-writable", 0770, false},
      {"another user's", 0700, true},
      {"another user's, world-writable", 0777, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.anotherUser && ::geteuid() != 0) continue;  // only root can give a folder away
    fs::remove_all(runtime);
    // Without this the cache folder of the previous round would still be there, and its creation
    // would not be tested again.
    fs::remove_all(home / ".cache");
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), c.mode);
    if (c.anotherUser) {
      ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    }
    variables["XDG_RUNTIME_DIR"] = runtime.string();
    const platform::ChosenFolders chosen = Choose(installed);
    EXPECT_TRUE(fs::equivalent(chosen.folders.temporary, home / ".cache" / "zolen")) << chosen.folders.temporary;
    EXPECT_FALSE(fs::exists(runtime / "zolen")) << "nothing is made there";
  }
}

TEST_F(FileFoldersTest, AZolenFolderOfAnotherUserIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  const fs::path installed = Unwritable(tmp.path());
  const fs::path runtime = tmp.path() / "run";
  const fs::path config = tmp.path() / "cfg";
  fs::create_directories(runtime / "zolen");
  fs::create_directories(config / "zolen");
  ASSERT_EQ(::chown((runtime / "zolen").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown((config / "zolen").c_str(), 65534, 65534), 0);
  variables["XDG_RUNTIME_DIR"] = runtime.string();
  variables["XDG_CONFIG_HOME"] = config.string();
  const platform::ChosenFolders chosen = Choose(installed);
  EXPECT_TRUE(fs::equivalent(chosen.folders.temporary, home / ".cache" / "zolen"));
  // The two choices differ here: the bitmap moves on to the cache, while settings go back to the
  // program's folder and not to .config below the home, although that home is usable.
  EXPECT_EQ(chosen.folders.settings, installed) << "settings are not kept in another user's folder";

  // Now the config folder itself belongs to another user and holds no "zolen", so the refusal has
  // to come from the owner of the folder above.
  fs::remove_all(config);
  fs::create_directories(config);
  ASSERT_EQ(::chown(config.c_str(), 65534, 65534), 0);
  EXPECT_EQ(Choose(installed).folders.settings, installed) << "nor below another user's XDG_CONFIG_HOME";
}

TEST_F(FileFoldersTest, TheBitmapsFolderStaysTheOneChosenWhenItIsRenamed) {
  const fs::path installed = Unwritable(tmp.path());
  const fs::path runtime = tmp.path() / "run";
  // The runtime folder does not exist yet; choosing creates it along with "zolen", which is what
  // the rename below moves.
  variables["XDG_RUNTIME_DIR"] = runtime.string();
  const platform::ChosenFolders chosen = Choose(installed);
  fs::rename(runtime, tmp.path() / "moved");
  // A new folder takes the old path. A choice remembered as plain text would now lead into this
  // one.
  fs::create_directories(runtime / "zolen");
  const fs::path bitmap = chosen.folders.temporary / "Zolen_Mas.bmp";
  ASSERT_TRUE(platform::WriteFileReplacing(bitmap, "BM", platform::Durability::Transient));
  EXPECT_TRUE(fs::exists(tmp.path() / "moved" / "zolen" / "Zolen_Mas.bmp"));
  EXPECT_FALSE(fs::exists(runtime / "zolen" / "Zolen_Mas.bmp"));
  // Deleting through the same path must reach the moved folder as well, or the bitmap would be
  // left behind there.
  EXPECT_TRUE(platform::DeleteFile(bitmap));
  EXPECT_FALSE(fs::exists(tmp.path() / "moved" / "zolen" / "Zolen_Mas.bmp"));
}

TEST_F(FileFoldersTest, AHomeThatIsNotUtf8GetsNoFolderMade) {
  const fs::path installed = Unwritable(tmp.path());
  // The byte E9 followed by nothing is not valid UTF-8, so this path has no exact UTF-16 text.
  const fs::path latin1Home = tmp.path() / "caf\xE9";
  fs::create_directories(latin1Home);
  variables["HOME"] = latin1Home.string();
  const platform::FileFolders folders = Choose(installed).folders;
  // The folders below this home are still named in the answer, but the last check shows that none
  // of them was created.
  EXPECT_EQ(folders.settings, latin1Home / ".config" / "zolen");
  EXPECT_EQ(folders.temporary, latin1Home / ".cache" / "zolen");
  EXPECT_TRUE(fs::is_empty(latin1Home));
}

}  // namespace
