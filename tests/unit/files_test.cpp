/*
 * Runs the platform's file helpers on real files: joining and converting paths, testing and
 * reading files, replacing them and deleting them. Tests that write do so in a temporary folder of
 * their own, apart from one that tries /proc. The replacing writes are checked twice, by the bytes
 * that can be read back and by the folder's listing, which would show a temporary file left
 * behind. The tests rely on Linux features such as fork, named pipes and /proc.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <thread>

#include "tests/unit/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::PermissionsAreEnforced;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(ExecutableFolder, IsTheFolderHoldingTheRunningProgram) {
  const fs::path folder = ExecutableFolder();
  EXPECT_TRUE(folder.is_absolute());
  // The GNU C library takes this name from argv[0] without its folder, so the program must be
  // started under its real file name.
  EXPECT_TRUE(fs::is_regular_file(folder / program_invocation_short_name)) << folder;
}

// An empty folder yields the bare name; a slash in front would turn a relative path into one from
// the root.
TEST(JoinPath, JoinsWithOneSlash) {
  struct Case {
    std::u16string folder, name, joined;
  };
  const Case cases[] = {
      {u"/opt/zolen", u"Zolen.ini", u"/opt/zolen/Zolen.ini"},
      {u"/opt/zolen/", u"Zolen.ini", u"/opt/zolen/Zolen.ini"},
      {u"/", u"Zolen_Mas.bmp", u"/Zolen_Mas.bmp"},
      {u"", u"Zolen.ini", u"Zolen.ini"},
      {u"/home/描画", u"設定.ini", u"/home/描画/設定.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
}

TEST(FsPath, IsUtf8OnThisPlatform) {
  const std::u16string path = u"/tmp/描画ﾌｧｲﾙ.mp3";
  // Each Japanese character here takes three bytes in UTF-8, the half-width ones too. The dot ends
  // the last hex escape, as it is no hex digit.
  EXPECT_EQ(ToFsPath(path).native(), "/tmp/\xE6\x8F\x8F\xE7\x94\xBB\xEF\xBE\x8C\xEF\xBD\xA7\xEF\xBD\xB2\xEF\xBE\x99.mp3");
  EXPECT_EQ(FromFsPath(ToFsPath(path)), path);
}

TEST(CanOpenForReading, AcceptsOnlyReadableRegularFiles) {
  TempFolder dir;
  WriteBytes(dir / "song.mp3", "ID3");
  WriteBytes(dir / "empty.wav", "");
  // Opening a pipe for reading normally waits for a writer, so a check that simply opened it could
  // hang.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool readable;
  };
  const Case cases[] = {
      {dir / "song.mp3", true},
      {dir / "empty.wav", true},
      {dir / "missing.mp3", false},
      {dir.path(), false},
      {dir / "missing" / "song.mp3", false},
      {dir / "song.mp3" / "inside", false},
      {dir / "pipe", false},
      {fs::path(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CanOpenForReading(c.path), c.readable) << c.path;
}

TEST(CanOpenForReading, RefusesAFileWithoutReadPermission) {
  if (!PermissionsAreEnforced()) GTEST_SKIP() << "permissions do not stop root";
  TempFolder dir;
  WriteBytes(dir / "locked.mp3", "x");
  fs::permissions(dir / "locked.mp3", fs::perms::none);
  EXPECT_FALSE(CanOpenForReading(dir / "locked.mp3"));
}

TEST(ReadFileBytes, ReturnsEveryByte) {
  TempFolder dir;
  // The length is given because the text holds a zero byte, at which the plain constructor would
  // stop. The line ending checks that nothing is translated.
  const std::string bytes("a\0b\r\n\xFF", 6);
  WriteBytes(dir / "f", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "f"), bytes);
  // A failed read gives nullopt, which keeps it apart from the empty string of an empty file.
  EXPECT_EQ(ReadFileBytes(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir.path()), std::nullopt);
}

TEST(ReadFileBytes, RefusesAFileAboveTheLimit) {
  TempFolder dir;
  WriteBytes(dir / "big", "");
  // One byte above the limit, reached by setting the size instead of writing that much data.
  fs::resize_file(dir / "big", kMaxReadBytes + 1);
  EXPECT_EQ(ReadFileBytes(dir / "big"), std::nullopt);
}

TEST(WriteFileReplacing, CreatesOrReplacesAndLeavesNoTemporaryFile) {
  TempFolder dir;
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "first"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "first");
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", std::string("sec\0ond", 7)));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), std::string("sec\0ond", 7));
  // Empty content is a proper write: the file stays, with no bytes in it.
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", ""));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(WriteFileReplacing, RemovesTheTemporaryFilesOfWritersThatDied) {
  TempFolder dir;
  const pid_t dead = ::fork();
  // _exit leaves the child without running the exit handlers and buffers copied from the test
  // program. Once waitpid has collected it, its number belongs to no running process.
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string abandoned = ".Zolen.ini.tmp-" + std::to_string(dead) + "-0";
  // The parent process is still running, so its temporary file may be in use and must stay.
  const std::string live = ".Zolen.ini.tmp-" + std::to_string(::getppid()) + "-0";
  // The writer is dead, but the file belongs to another target, which this write must not touch.
  const std::string other = ".other.ini.tmp-" + std::to_string(dead) + "-0";
  for (const std::string& name : {abandoned, live, other}) testing_support::WriteBytes(dir / name, "x");

  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  // The listing is in byte order: the dot sorts before letters, and capitals before small letters.
  EXPECT_EQ(dir.Listing(), live + "\n" + other + "\n" + "Zolen.ini\n");
}

TEST(WriteFileReplacing, AReaderSeesTheOldOrTheNewFileNeverATornOne) {
  for (const Durability durability : {Durability::Durable, Durability::Transient}) {
    TempFolder dir;
    const fs::path file = dir / "Zolen.ini";
    // The contents differ in letter and in length, so a mixture or a cut-off file equals neither.
    const std::string a(256 * 1024, 'a');
    const std::string b(128 * 1024, 'b');
    // The file must exist before the first read, as a missing one would count as torn. Stopping
    // the test here is possible because the thread has not started; leaving while it could still
    // be joined would end the program.
    ASSERT_TRUE(WriteFileReplacing(file, a, durability));
    std::atomic<bool> done{false};
    std::thread writer([&] {
      for (int i = 0; i < 40; ++i) WriteFileReplacing(file, i % 2 == 0 ? b : a, durability);
      done = true;
    });
    int reads = 0;
    int torn = 0;
    while (!done) {
      const std::optional<std::string> seen = ReadFileBytes(file);
      ++reads;
      // A failed read gives nullopt and counts as torn too, so the name may not vanish even for a
      // moment between two versions.
      if (seen != a && seen != b) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
  }
}

TEST(WriteFileReplacing, ATransientFileIsReplacedLikeADurableOne) {
  TempFolder dir;
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen_Mas.bmp", "first", Durability::Transient));
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen_Mas.bmp", "second", Durability::Transient));
  EXPECT_EQ(ReadBytes(dir / "Zolen_Mas.bmp"), "second");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\n");
  fs::create_directory(dir / "folder");
  // A folder is refused for the transient kind as well, and the listing shows that the attempt
  // left nothing.
  EXPECT_FALSE(WriteFileReplacing(dir / "folder", "new", Durability::Transient));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\nfolder\n");
}

TEST(WriteFileReplacing, TakesTheContentPieceByPiece) {
  TempFolder dir;
  const fs::path file = dir / "Zolen_Mas.bmp";
  // The callback returns whether all went well, and && stops it at the first failed piece. An
  // empty piece has to count as a success, or "two" would never be written.
  ASSERT_TRUE(WriteFileReplacing(file, [](const ByteSink& put) {
    return put("one ") && put("") && put("two");
  }));
  EXPECT_EQ(ReadBytes(file), "one two");
  // A writer that gives up half way leaves the old file and nothing else.
  EXPECT_FALSE(WriteFileReplacing(file, [](const ByteSink& put) { return put("half") && false; },
                                  Durability::Transient));
  // The piece "half" was handed over before the callback returned false, so what was already taken
  // has to be thrown away.
  EXPECT_EQ(ReadBytes(file), "one two");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\n");
}

TEST(WriteFileReplacing, KeepsTheOldPermissions) {
  TempFolder dir;
  WriteBytes(dir / "f", "old");
  // Mode 0640: a replacement file made with default permissions would usually differ from it, so
  // the mode has to be carried over.
  fs::permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileReplacing(dir / "f", "new"));
  EXPECT_EQ(fs::status(dir / "f").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileReplacing, WritesThroughASymbolicLink) {
  TempFolder dir;
  WriteBytes(dir / "real.ini", "old");
  // The link's target is relative and is looked up from the folder of the link, not from the
  // working folder.
  fs::create_symlink("real.ini", dir / "Zolen.ini");
  ASSERT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  // Renaming a new file onto the link's own name would replace the link and leave real.ini with
  // the old text.
  EXPECT_TRUE(fs::is_symlink(dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "real.ini"), "new");
}

TEST(WriteFileReplacing, FailsOnAFolderAndLeavesItAlone) {
  TempFolder dir;
  fs::create_directory(dir / "Zolen.ini");
  WriteBytes(dir / "Zolen.ini" / "inner", "x");
  EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  EXPECT_TRUE(fs::is_directory(dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini" / "inner"), "x");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
  // A missing parent folder makes the write fail; it is not created.
  EXPECT_FALSE(WriteFileReplacing(dir / "missing" / "Zolen.ini", "new"));
}

TEST(WriteFileReplacing, FailsWhereNoFileCanBeCreated) {
  // Not even root may create files in /proc.
  EXPECT_FALSE(WriteFileReplacing("/proc/Zolen.ini", "new"));
  EXPECT_FALSE(fs::exists("/proc/Zolen.ini"));
}

TEST(WriteFileReplacing, FailsInAReadOnlyFolderAndKeepsTheOldFile) {
  if (!PermissionsAreEnforced()) GTEST_SKIP() << "permissions do not stop root";
  TempFolder dir;
  WriteBytes(dir / "Zolen.ini", "old");
  // Without write permission on the folder no temporary file can be made, though the old file
  // itself could still be overwritten. The write has to fail and not fall back to that.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  // Given back so that the files inside can be removed when the test is over.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "old");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

TEST(DeleteFile, RemovesFilesOnly) {
  TempFolder dir;
  WriteBytes(dir / "Zolen_Mas.bmp", "BM");
  fs::create_directory(dir / "folder");
  EXPECT_TRUE(DeleteFile(dir / "Zolen_Mas.bmp"));
  EXPECT_FALSE(fs::exists(dir / "Zolen_Mas.bmp"));
  // A file that is already gone counts as a failure, so true means that this call removed it.
  EXPECT_FALSE(DeleteFile(dir / "Zolen_Mas.bmp"));
  EXPECT_FALSE(DeleteFile(dir / "folder"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(DeleteFile(fs::path()));
}

}  // namespace
}  // namespace platform
