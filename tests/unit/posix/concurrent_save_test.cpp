// Two programs saving into one settings file at the same time, over and over:
// each finds its own keys as it last wrote them, and in the end the file holds
// the last keys of both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/files.h"
#include "platform/text/numbers.h"
#include "startup/settings_file.h"
#include "tests/unit/temp_folder.h"

namespace {

constexpr int kRounds = 40;

struct Program {
  std::u16string section;
  std::vector<std::u16string> keys;
  bool oneUpdate;  // the four keys at once, as the dialog saves them, or key by key
};

std::u16string Value(int round, std::size_t k) {
  return platform::FormatSignReserving(static_cast<int32_t>(round * 10 + static_cast<int>(k)));
}

bool HoldsRound(const Program& program, int round, const std::u16string& path) {
  for (std::size_t k = 0; k < program.keys.size(); ++k) {
    const std::u16string expected = round == 0 ? u"" : Value(round, k).substr(1);
    if (Zolen_B::ReadIni(program.section, program.keys[k], path) != expected) return false;
  }
  return true;
}

// Saves round after round; before each save its keys must still hold the
// round before. Ends the process with 0 when they always did.
[[noreturn]] void SaveRounds(const Program& program, const std::u16string& path) {
  for (int round = 1; round <= kRounds; ++round) {
    if (!HoldsRound(program, round - 1, path)) std::_Exit(1);
    std::vector<Zolen_B::IniEntry> entries;
    for (std::size_t k = 0; k < program.keys.size(); ++k) entries.push_back({program.keys[k], Value(round, k)});
    bool saved = true;
    if (program.oneUpdate) {
      saved = Zolen_B::WriteIniEntries(program.section, entries, path);
    } else {
      for (const auto& entry : entries) saved &= Zolen_B::WriteIni(program.section, entry.key, entry.value, path);
    }
    if (!saved) std::_Exit(2);
  }
  std::_Exit(HoldsRound(program, kRounds, path) ? 0 : 1);
}

TEST(ConcurrentSave, TwoProgramsSavingAtOnceKeepEachOthersKeys) {
  const Program programs[] = {
      {Zolen_B::kSection,
       {Zolen_B::kKeyBgmKind, Zolen_B::kKeyBgmRepeat, Zolen_B::kKeyBgmFile, Zolen_B::kKeyDensity},
       true},
      {u"Section", {u"Other1", u"Other2"}, false},
  };
  testing_support::TempFolder folder;
  const std::u16string path = platform::FromFsPath(folder / "Zolen.ini");

  // Both programs start when the parent closes the pipe.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (const Program& program : programs) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(start[1]);
      char byte;
      while (read(start[0], &byte, 1) > 0) {
      }
      SaveRounds(program, path);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "program " << i << " lost keys (status " << status << "):\n"
        << testing_support::ReadBytes(folder / "Zolen.ini");
  }
  for (const Program& program : programs) EXPECT_TRUE(HoldsRound(program, kRounds, path));
  EXPECT_EQ(folder.Listing(), "Zolen.ini\n");
}

}  // namespace
