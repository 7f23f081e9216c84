/*
 * Checks the path, reading, replacing and deleting functions against real files, links, pipes and
 * folders on a POSIX system. A typical test builds its scene in a temporary folder, calls the
 * function, then looks at both the result and what is left on disk, because a refused write must
 * also keep the old file and leave no temporary one. Helper processes come in where one process
 * cannot show the rule: one holds a lock, and two write the same file at once from different PID
 * namespaces. Tests whose outcome depends on running as root skip themselves.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/pipe_swapper.h"
#include "tests/unit/temp_folder.h"

// POSIX leaves this declaration to the program. Start hands it to posix_spawnp so that the
// children inherit the environment.
extern char** environ;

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
  // glibc takes this name from the last part of argv[0], so the check needs the test program to be
  // started under its own file name.
  EXPECT_TRUE(fs::is_regular_file(folder / program_invocation_short_name)) << folder;
}

TEST(JoinPath, JoinsWithOneSlash) {
  struct Case {
    std::u16string folder, name, joined;
  };
  // A folder that already ends in a slash gets no second one, and an empty folder gives the bare
  // name: "/Zolen.ini" would point at the root instead.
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
  // The expected bytes are spelled out, so a conversion that is wrong in both directions cannot
  // pass on the round trip alone. The half-width letters take three bytes each: U+FF8C becomes EF
  // BE 8C.
  EXPECT_EQ(ToFsPath(path).native(), "/tmp/\xE6\x8F\x8F\xE7\x94\xBB\xEF\xBE\x8C\xEF\xBD\xA7\xEF\xBD\xB2\xEF\xBE\x99.mp3");
  EXPECT_EQ(FromFsPath(ToFsPath(path)), path);
}

TEST(FsPath, ATextIsGivenOnlyForAPathThatConvertsBackToTheSameBytes) {
  struct Case {
    std::string bytes;
    bool held;
  };
  // F0 9F 8E B5 is U+1F3B5, which needs two UTF-16 units. The last case holds a real U+FFFD and
  // must convert, so looking for that character in the converted text is not enough to detect bad
  // bytes.
  const Case cases[] = {
      {"/opt/zolen", true},
      {"/home/\xE6\x8F\x8F\xE7\x94\xBB", true},
      {"/home/\xF0\x9F\x8E\xB5", true},
      {"/home/caf\xE9", false},               // Latin-1
      {"/home/\xFF", false},
      {"/home/\xC0\xAF", false},              // overlong '/'
      {"/home/\xED\xA0\x80", false},          // an encoded surrogate
      {"/home/\xE6\x8F", false},              // cut short
      {"/home/\xEF\xBF\xBD", true},           // U+FFFD itself
  };
  for (const Case& c : cases) {
    const std::optional<std::u16string> text = FromFsPathExact(fs::path(c.bytes));
    EXPECT_EQ(text.has_value(), c.held) << c.bytes;
    if (text) {
      // A text that is given must still lead to the same folder after a name is joined to it and
      // the result converted back.
      EXPECT_EQ(ToFsPath(JoinPath(*text, u"Zolen.ini")).native(), c.bytes + "/Zolen.ini");
    }
  }
}

TEST(CanOpenForReading, AcceptsOnlyReadableRegularFiles) {
  TempFolder dir;
  WriteBytes(dir / "song.mp3", "ID3");
  WriteBytes(dir / "empty.wav", "");
  // A plain open of a pipe for reading waits until a writer appears. No writer comes here, so such
  // an open would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool readable;
  };
  // An empty file counts as readable. A folder does not, although POSIX lets it be opened for
  // reading, so a successful open alone does not settle the answer.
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
  // Root may open a file of mode 0000, which would turn the expected refusal into a success.
  if (!PermissionsAreEnforced()) GTEST_SKIP() << "permissions do not stop root";
  TempFolder dir;
  WriteBytes(dir / "locked.mp3", "x");
  fs::permissions(dir / "locked.mp3", fs::perms::none);
  EXPECT_FALSE(CanOpenForReading(dir / "locked.mp3"));
}

TEST(ReadFileBytes, ReturnsEveryByte) {
  TempFolder dir;
  // The length of 6 carries the string past its NUL byte; without it the string would end after
  // "a".
  const std::string bytes("a\0b\r\n\xFF", 6);
  WriteBytes(dir / "f", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "f"), bytes);
  // A failed read gives no value, which keeps it apart from an empty file.
  EXPECT_EQ(ReadFileBytes(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir.path()), std::nullopt);
}

TEST(ReadFileBytes, RefusesAFileAboveTheLimit) {
  TempFolder dir;
  WriteBytes(dir / "big", "");
  // Growing the file by its size spares the test from writing that much data. One byte over the
  // limit is the smallest size that must be refused.
  fs::resize_file(dir / "big", kMaxReadBytes + 1);
  EXPECT_EQ(ReadFileBytes(dir / "big"), std::nullopt);
}

TEST(ReadFileBytes, RefusesALinkOnlyWhereLinksAreRefused) {
  TempFolder dir;
  WriteBytes(dir / "real", "bytes");
  // The relative target is resolved from the folder that holds the link, so it means dir / "real".
  fs::create_symlink("real", dir / "link");
  EXPECT_EQ(ReadFileBytes(dir / "link", Links::Follow), "bytes");
  EXPECT_EQ(ReadFileBytes(dir / "link", Links::Refuse), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir / "real", Links::Refuse), "bytes");
}

TEST(ReadFileBytes, ANamedPipeSwappedInNeverBlocksAReader) {
  TempFolder dir;
  const fs::path file = dir / "Zolen.ini";
  // Both link rules are run against the swapping, because refusing links must not bring back a
  // wait on the pipe.
  for (const Links links : {Links::Follow, Links::Refuse}) {
    const int blocked = testing_support::ReadsBlockedByASwappedPipe(file, "[Section]\r\n", 3000, [&] {
      const std::optional<std::string> bytes = ReadFileBytes(file, links);
      // No value is a fair answer when the pipe holds the name, but bytes that are returned must
      // be the whole content.
      if (bytes) {
        EXPECT_EQ(*bytes, "[Section]\r\n");
      }
      // The answer depends on what holds the name at that moment, so it is ignored; the call is
      // here for its chance to block.
      CanOpenForReading(file);
    });
    EXPECT_EQ(blocked, 0);
  }
}

TEST(WriteFileReplacing, CreatesOrReplacesAndLeavesNoTemporaryFile) {
  TempFolder dir;
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "first"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "first");
  // The NUL inside the seven bytes shows that the content is written by its length and not up to a
  // terminator.
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", std::string("sec\0ond", 7)));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), std::string("sec\0ond", 7));
  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", ""));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "");
  // The listing is compared whole, so a name beside the finished file fails the test.
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

// A file that another process holds locked as a live writer holds its
// temporary file.
class LockedByAnotherProcess {
 public:
  // Returns once the child holds the lock, so a test can rely on it from the next line on. Throws
  // when the pipe cannot be made or the child reports no lock.
  explicit LockedByAnotherProcess(const fs::path& file) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ == 0) {
      const int fd = ::open(file.c_str(), O_RDONLY);
      // The lock is taken in the child and lasts as long as the child keeps its descriptor open,
      // which is why it waits in pause() afterwards.
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      const char ok = 'k';
      // One byte tells the parent that the lock is held. A child that fails before this exits
      // without writing.
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent has closed its own write end, so a child that exits early gives end of file here,
    // read returns 0, and the constructor throws instead of waiting forever.
    const bool locked = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    if (!locked) throw std::runtime_error("the lock holder did not start");
  }
  // The child does not end by itself. Killing it makes the kernel drop the lock, and waiting for
  // it leaves no zombie behind.
  ~LockedByAnotherProcess() {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }

 private:
  pid_t child_ = -1;
};

TEST(WriteFileReplacing, RemovesOnlyUnlockedTemporaryFilesOfItsOwnExactName) {
  TempFolder dir;
  // A child that has ended and been reaped supplies a process number with no live owner. Names
  // built from it must stay even so, because they do not have the exact pattern.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  struct Case {
    std::string name;
    bool removed;
  };
  // The pattern is a dot, the file's own name, ".tmp-" and sixteen lowercase hexadecimal digits,
  // with nothing after them. Fifteen digits, capitals, a suffix, another file's name or a missing
  // leading dot each keep a file from being removed.
  const Case cases[] = {
      {".Zolen.ini.tmp-0123456789abcdef", true},
      {".Zolen.ini.tmp-fedcba9876543210", false},  // locked below: its writer lives
      {".Zolen.ini.tmp-0123456789abcdef.keep", false},
      {".Zolen.ini.tmp-0123456789abcde", false},
      {".Zolen.ini.tmp-0123456789ABCDEF", false},
      {".Zolen.ini.tmp-" + std::to_string(dead) + "-0", false},
      {".Zolen.ini.tmp-" + std::to_string(dead) + "-0123456789", false},
      {".other.ini.tmp-0123456789abcdef", false},
      {"Zolen.ini.tmp-0123456789abcdef", false},
  };
  for (const Case& c : cases) WriteBytes(dir / c.name, "x");
  // Names of the exact pattern that are not regular files stay too.
  ASSERT_EQ(::mkfifo((dir / ".Zolen.ini.tmp-1111111111111111").c_str(), 0600), 0);
  // The link gets an existing target below, so following it would show up as a change to "victim".
  fs::create_symlink("victim", dir / ".Zolen.ini.tmp-2222222222222222");
  WriteBytes(dir / "victim", "v");
  // The lock must be in place before the write below starts its cleaning, and the object lives to
  // the end of the test, so the lock outlasts the checks.
  const LockedByAnotherProcess live(dir / ".Zolen.ini.tmp-fedcba9876543210");

  EXPECT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_fifo(dir / ".Zolen.ini.tmp-1111111111111111"));
  EXPECT_TRUE(fs::is_symlink(dir / ".Zolen.ini.tmp-2222222222222222"));
  EXPECT_EQ(ReadBytes(dir / "victim"), "v");
}

// Starts `argv` (found through PATH) with its output in `output`; its pid.
pid_t Start(const std::vector<std::string>& argv, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  // The actions run in the child before the program starts: descriptor 1 goes to the file, and
  // descriptor 2 to /dev/null, so a probe that is expected to fail prints nothing into the test's
  // output.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // posix_spawnp wants pointers to non-const characters. They point into `argv`, which outlives
  // the call, and the list must end with a null pointer.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // After a failed start the number in `pid` is not to be relied on, so it is set to -1, which
  // ExitStatus turns into a failure.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process and gives its exit code, or -1 if it was not started, could not be waited
// for or was ended by a signal. The wait reaps the process, so call this once for each pid.
int ExitStatus(pid_t pid) {
  int status = 0;
  // The sign is tested first because waitpid(-1) would wait for whichever child ends next.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A process number means different processes in different PID namespaces, and a writer outside one
// may look dead from within. A writer that judged temporary files by such numbers could delete one
// still being written, and the other's rename would then fail.
TEST(WriteFileReplacing, WritersInAnotherPidNamespaceNeverRemoveEachOthersFiles) {
  TempFolder dir;
  // A second PID namespace: as root, or else as an unprivileged user's own.
  std::vector<std::string> unshare;
  // The first way needs root. The second makes a user namespace in which an ordinary user counts
  // as root, which some machines forbid, so both are tried in this order.
  for (std::vector<std::string> way : {std::vector<std::string>{"unshare", "--pid", "--fork", "--kill-child"},
                                       std::vector<std::string>{"unshare", "--user", "--map-root-user", "--pid",
                                                                "--fork", "--kill-child"}}) {
    std::vector<std::string> probe = way;
    probe.push_back("true");
    // Running "true" through the command shows whether this way works here; exit code 0 selects
    // it.
    if (ExitStatus(Start(probe, dir / "probe.out")) == 0) {
      unshare = way;
      break;
    }
  }
  // Probe output is removed so that the listing at the end can be compared exactly.
  fs::remove(dir / "probe.out");
  if (unshare.empty()) GTEST_SKIP() << "this machine gives no second PID namespace (unshare --pid --fork)";

  constexpr int kWrites = 3000;
  const fs::path file = dir / "Zolen_Mas.bmp";
  // The build supplies the writer program's path as a macro. The program gets the file and the
  // number of writes, and its output is read below as the number that failed.
  const std::vector<std::string> writer = {ZOLEN_REPLACING_WRITER, file.string(), std::to_string(kWrites)};
  std::vector<std::string> inside = unshare;
  inside.insert(inside.end(), writer.begin(), writer.end());
  // Both writers are started before either is waited for, so their writes to the same name
  // overlap.
  const pid_t outer = Start(writer, dir / "outer.out");
  const pid_t inner = Start(inside, dir / "inner.out");
  EXPECT_EQ(ExitStatus(outer), 0) << ReadBytes(dir / "outer.out") << " of " << kWrites << " writes failed outside";
  EXPECT_EQ(ExitStatus(inner), 0) << ReadBytes(dir / "inner.out") << " of " << kWrites << " writes failed inside";
  fs::remove(dir / "outer.out");
  fs::remove(dir / "inner.out");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\n");
}

TEST(WriteFileReplacing, AReaderSeesTheOldOrTheNewFileNeverATornOne) {
  for (const Durability durability : {Durability::Durable, Durability::Transient}) {
    TempFolder dir;
    const fs::path file = dir / "Zolen.ini";
    // The two contents differ in letter and in length, 262144 against 131072 bytes, so a mixture
    // or a shortened file equals neither.
    const std::string a(256 * 1024, 'a');
    const std::string b(128 * 1024, 'b');
    // The file must exist before the writer thread starts, or the reader could count its absence
    // as a torn read.
    ASSERT_TRUE(WriteFileReplacing(file, a, durability));
    std::atomic<bool> done{false};
    std::thread writer([&] {
      // The file starts as `a` and even rounds write `b`, so consecutive writes change the
      // content.
      for (int i = 0; i < 40; ++i) WriteFileReplacing(file, i % 2 == 0 ? b : a, durability);
      // Set after the last write, so the reader keeps reading while replacements are still going
      // on.
      done = true;
    });
    int reads = 0;
    int torn = 0;
    while (!done) {
      const std::optional<std::string> seen = ReadFileBytes(file);
      ++reads;
      // An empty optional equals neither string, so a moment in which the name is missing or
      // cannot be read counts as torn too.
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
  // A file cannot be renamed over a folder. The write must report this, and the listing below
  // shows that its temporary file is gone.
  EXPECT_FALSE(WriteFileReplacing(dir / "folder", "new", Durability::Transient));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\nfolder\n");
}

TEST(WriteFileReplacing, TakesTheContentPieceByPiece) {
  TempFolder dir;
  const fs::path file = dir / "Zolen_Mas.bmp";
  // The pieces are chained with &&, so a failed one stops the rest and makes the callback return
  // false. An empty piece is allowed and counts as a success.
  ASSERT_TRUE(WriteFileReplacing(file, [](const ByteSink& put) {
    return put("one ") && put("") && put("two");
  }));
  EXPECT_EQ(ReadBytes(file), "one two");
  // A writer that gives up half way leaves the old file and nothing else.
  EXPECT_FALSE(WriteFileReplacing(file, [](const ByteSink& put) { return put("half") && false; },
                                  Durability::Transient));
  // The half-written piece did not reach the file's name, so the earlier content is still whole.
  EXPECT_EQ(ReadBytes(file), "one two");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\n");
}

TEST(WriteFileReplacing, KeepsTheOldPermissions) {
  TempFolder dir;
  WriteBytes(dir / "f", "old");
  fs::permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileReplacing(dir / "f", "new"));
  // The mode is 0640. The new content arrives in a new file, so the old mode has to be carried
  // over to it.
  EXPECT_EQ(fs::status(dir / "f").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileReplacing, WritesThroughASymbolicLink) {
  TempFolder dir;
  WriteBytes(dir / "real.ini", "old");
  fs::create_symlink("real.ini", dir / "Zolen.ini");
  ASSERT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  // By default a link stays a link and its target gets the new content; LinkRule::ReplaceName,
  // tested further down, does the opposite.
  EXPECT_TRUE(fs::is_symlink(dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "real.ini"), "new");
}

TEST(WriteFileReplacing, RefusesToWriteThroughALinkToWhatIsNotTheUsersRegularFile) {
  TempFolder dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path target;
  };
  // Following the link to the missing file would create it, and for root a rename over /dev/null
  // would put a regular file in the device's place. The checks after the loop look for both.
  const Case cases[] = {
      {"a folder", dir / "folder"},
      {"a named pipe", dir / "pipe"},
      {"a device", "/dev/null"},
      {"a missing file", dir / "missing.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link of the previous round and not its target; in the first round there is
    // nothing to remove, which is no error.
    fs::remove(dir / "Zolen.ini");
    fs::create_symlink(c.target, dir / "Zolen.ini");
    EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "[Section]\r\n"));
    EXPECT_TRUE(fs::is_symlink(dir / "Zolen.ini"));
  }
  EXPECT_FALSE(fs::exists(dir / "missing.ini"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(WriteFileReplacing, RefusesALinkOrATargetOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  constexpr uid_t kOther = 65534;
  TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  struct Case {
    const char* what;
    bool linkIsOthers;
    bool targetIsOthers;
    bool written;
  };
  // Both the link and its target must belong to the user. One table entry breaks the rule for the
  // target, another for the link.
  const Case cases[] = {
      {"the user's own link and file", false, false, true},
      {"a target of another user", false, true, false},
      {"a link another user planted", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "Zolen.ini");
    WriteBytes(dir / "notes.txt", "notes");
    fs::create_symlink("notes.txt", dir / "Zolen.ini");
    if (c.targetIsOthers) {
      ASSERT_EQ(::chown((dir / "notes.txt").c_str(), kOther, kOther), 0);
    }
    if (c.linkIsOthers) {
      // lchown changes the owner of the link itself, where chown would follow it and change
      // notes.txt.
      ASSERT_EQ(::lchown((dir / "Zolen.ini").c_str(), kOther, kOther), 0);
    }
    EXPECT_EQ(WriteFileReplacing(dir / "Zolen.ini", "[Section]\r\n"), c.written);
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), c.written ? "[Section]\r\n" : "notes");
    EXPECT_TRUE(fs::is_symlink(dir / "Zolen.ini"));
  }
}

TEST(WriteFileReplacing, ReplacingTheNameReplacesALinkAndNeverItsTarget) {
  TempFolder dir;
  fs::create_directory(dir / "home");
  WriteBytes(dir / "home" / "important.txt", "important");
  // A file of the writer's own pattern beside the target stays as well.
  WriteBytes(dir / "home" / ".important.txt.tmp-0123456789abcdef", "mine");
  fs::create_symlink(dir / "home" / "important.txt", dir / "Zolen_Mas.bmp");
  // ReplaceName treats the link as an ordinary old file: the name gets a new regular file, and
  // neither the target nor the folder around it is touched.
  ASSERT_TRUE(WriteFileReplacing(dir / "Zolen_Mas.bmp", "BM", Durability::Transient,
                                 LinkRule::ReplaceName));
  EXPECT_FALSE(fs::is_symlink(dir / "Zolen_Mas.bmp"));
  EXPECT_EQ(ReadBytes(dir / "Zolen_Mas.bmp"), "BM");
  EXPECT_EQ(ReadBytes(dir / "home" / "important.txt"), "important");
  EXPECT_EQ(ReadBytes(dir / "home" / ".important.txt.tmp-0123456789abcdef"), "mine");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\nhome\n");
}

TEST(WriteFileReplacing, NeverWritesIntoAFolderReachedThroughALink) {
  TempFolder dir;
  fs::create_directory(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", dir / "linked");
  // Here the last part of the path is no link but the folder above it is. The write must fail, as
  // the bitmap would otherwise land in "elsewhere".
  EXPECT_FALSE(WriteFileReplacing(dir / "linked" / "Zolen_Mas.bmp", "BM", Durability::Transient,
                                  LinkRule::ReplaceName));
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(WriteFileReplacing, FailsOnAFolderAndLeavesItAlone) {
  TempFolder dir;
  fs::create_directory(dir / "Zolen.ini");
  WriteBytes(dir / "Zolen.ini" / "inner", "x");
  EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  EXPECT_TRUE(fs::is_directory(dir / "Zolen.ini"));
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini" / "inner"), "x");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
  // A missing folder is not created on the way; the write fails.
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
  // Mode 0500 lets the owner list and enter the folder but not create a temporary file in it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileReplacing(dir / "Zolen.ini", "new"));
  // The write permission comes back before the checks, so that the temporary folder can also be
  // emptied afterwards.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), "old");
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

// A rename needs write permission on the folder and not on the file it replaces, so the refusal
// has to come from a check of the file's own mode. This test does not skip for root, so the check
// must hold there as well.
TEST(WriteFileReplacing, RefusesAReadOnlyFileAndKeepsIt) {
  struct Case {
    fs::perms mode;
    bool replaced;
  };
  const Case cases[] = {
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},  // 0444
      {fs::perms::none, false},
      {fs::perms::owner_read | fs::perms::owner_write, true},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    WriteBytes(dir / "Zolen.ini", "old");
    fs::permissions(dir / "Zolen.ini", c.mode);
    for (const Durability durability : {Durability::Durable, Durability::Transient}) {
      EXPECT_EQ(WriteFileReplacing(dir / "Zolen.ini", "new", durability), c.replaced);
      // A file of mode 0000 could not be read back by an ordinary user, so the owner gets access
      // for the comparison. The mode of the case is put back afterwards for the next durability.
      fs::permissions(dir / "Zolen.ini", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
      EXPECT_EQ(ReadBytes(dir / "Zolen.ini"), c.replaced ? "new" : "old");
      fs::permissions(dir / "Zolen.ini", c.mode);
      EXPECT_EQ(fs::status(dir / "Zolen.ini").permissions(), c.mode);
      EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
    }
  }
}

TEST(DeleteFile, RemovesFilesOnly) {
  TempFolder dir;
  WriteBytes(dir / "Zolen_Mas.bmp", "BM");
  fs::create_directory(dir / "folder");
  EXPECT_TRUE(DeleteFile(dir / "Zolen_Mas.bmp"));
  EXPECT_FALSE(fs::exists(dir / "Zolen_Mas.bmp"));
  // Deleting a file that is already gone counts as a failure, not as done.
  EXPECT_FALSE(DeleteFile(dir / "Zolen_Mas.bmp"));
  // The folder is empty, so a general remove call would have taken it away.
  EXPECT_FALSE(DeleteFile(dir / "folder"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(DeleteFile(fs::path()));
}

}  // namespace
}  // namespace platform
