// A name claimed by a process that was killed is free again.
#include "platform/file_name_claim.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::FileNameClaim;

TEST(FileNameClaim, IsHeldUntilItsHolderDiesHoweverItDies) {
  testing_support::TempFolder dir;
  // The pipe carries one byte from the child, telling whether it got the claim. Reading it makes
  // the parent wait until the child has tried.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    std::optional<FileNameClaim> claim = FileNameClaim::Take(dir.path(), "Zolen_Mas.bmp");
    const char byte = claim ? 1 : 0;
    [[maybe_unused]] ssize_t written = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(byte, 1);

  EXPECT_FALSE(FileNameClaim::Take(dir.path(), "Zolen_Mas.bmp")) << "held by the other process";
  // Another name in the same folder stays free. This claim is a temporary and ends with the
  // statement, so it leaves nothing for the listing below.
  EXPECT_TRUE(FileNameClaim::Take(dir.path(), "Zolen_Mas-2.bmp"));

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // SIGKILL lets no destructor run, so the mark stays; waiting for the child first makes sure that
  // it is dead.
  EXPECT_TRUE(fs::exists(dir.path() / ".Zolen_Mas.bmp.owner")) << "a killed holder leaves its mark";
  {
    std::optional<FileNameClaim> taken = FileNameClaim::Take(dir.path(), "Zolen_Mas.bmp");
    EXPECT_TRUE(taken) << "but the mark claims nothing any more";
  }
  EXPECT_EQ(dir.Listing(), "") << "a claim given up takes its mark with it";
}

}  // namespace
