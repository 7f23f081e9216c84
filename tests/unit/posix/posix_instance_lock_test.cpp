// The lock file that keeps a second saver from starting where no X selection
// can tell: one holder at a time, free again when the holder ends.
#include "platform/posix/posix_instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/unit/temp_folder.h"

namespace {

using platform::posix::InstanceLock;
using Outcome = InstanceLock::Outcome;

// Checks who may hold a lock on a path and when it passes on: after the holder is destroyed, after
// Release, or after its process is killed. Each test works in its own temporary folder, and most
// of the outcomes come from separate InstanceLock objects that call Take on one path. Release is
// also checked for which file it removes, and Take for how it reports a path it cannot use.
TEST(InstanceLock, OneHolderAtATimeAndFreeOnceItGoes) {
  testing_support::TempFolder folder;
  const std::filesystem::path path = folder.path() / "zolen-wayland-0.lock";
  auto first = std::make_unique<InstanceLock>();
  InstanceLock second;
  EXPECT_EQ(first->Take(path), Outcome::Taken);
  EXPECT_EQ(second.Take(path), Outcome::Held);
  first.reset();
  // The refused object is asked again, so Held leaves it able to take the lock later.
  EXPECT_EQ(second.Take(path), Outcome::Taken);
}

TEST(InstanceLock, ReleaseRemovesTheFileAndTheNextHolderMakesItAgain) {
  testing_support::TempFolder folder;
  const std::filesystem::path path = folder.path() / "zolen-wayland-0.lock";
  InstanceLock first;
  InstanceLock waiting;
  ASSERT_EQ(first.Take(path), Outcome::Taken);
  EXPECT_EQ(waiting.Take(path), Outcome::Held);
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(path));
  first.Release();  // a second release does nothing
  InstanceLock next;
  EXPECT_EQ(next.Take(path), Outcome::Taken);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(waiting.Take(path), Outcome::Held);
}

TEST(InstanceLock, AReleaseLeavesAFileThatAnotherHolderMadeInPlaceOfItsOwn) {
  testing_support::TempFolder folder;
  const std::filesystem::path path = folder.path() / "zolen.lock";
  InstanceLock first;
  ASSERT_EQ(first.Take(path), Outcome::Taken);
  // The name goes while the first lock is still held, so the second Take makes a new file there.
  // From now on the path and the first lock belong to different files, and Release may not go by
  // the name alone.
  std::filesystem::remove(path);
  InstanceLock second;
  ASSERT_EQ(second.Take(path), Outcome::Taken);
  first.Release();
  EXPECT_TRUE(std::filesystem::exists(path)) << "the other holder's file was removed";
  InstanceLock third;
  EXPECT_EQ(third.Take(path), Outcome::Held);
}

TEST(InstanceLock, AHolderThatEndsWithoutCleaningUpLeavesNoStaleLock) {
  testing_support::TempFolder folder;
  const std::filesystem::path path = folder.path() / "zolen.lock";
  // The child reports through this pipe once its Take is done. Without it the parent could reach
  // the lock first.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    const char taken = lock.Take(path) == Outcome::Taken ? 1 : 0;
    [[maybe_unused]] ssize_t written = write(ready[1], &taken, 1);
    pause();  // killed while it holds the lock
    _exit(0);
  }
  // With the parent's write end closed, the read below returns 0 instead of blocking if the child
  // dies before it writes.
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  ASSERT_EQ(taken, 1);
  InstanceLock mine;
  EXPECT_EQ(mine.Take(path), Outcome::Held);
  // SIGKILL lets no destructor run, so only the system can free the lock. The waitpid makes sure
  // the process is gone before the next Take.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(mine.Take(path), Outcome::Taken);
}

TEST(InstanceLock, ALinkOrAMissingFolderIsReportedWithThePath) {
  testing_support::TempFolder folder;
  const std::filesystem::path target = folder.path() / "elsewhere";
  const std::filesystem::path link = folder.path() / "zolen.lock";
  // The link's target does not exist, so a Take that followed the link would create it and fail
  // the last check.
  std::filesystem::create_symlink(target, link);
  const std::filesystem::path missing = folder.path() / "no-such-folder" / "zolen.lock";
  for (const std::filesystem::path& path : {link, missing}) {
    InstanceLock lock;
    EXPECT_EQ(lock.Take(path), Outcome::Unusable) << path;
    EXPECT_NE(lock.error().find(path.string()), std::string::npos) << lock.error();
  }
  EXPECT_FALSE(std::filesystem::exists(target)) << "the link was followed";
}

}  // namespace
