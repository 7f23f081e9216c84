// A writer of the settings killed at random moments, between and during its
// writes: the file it leaves is always the file after some whole number of
// writes, never a torn or mixed one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/text/ansi_text.h"
#include "platform/files.h"
#include "platform/text/numbers.h"
#include "startup/settings_file.h"
#include "tests/unit/temp_folder.h"

namespace {

using Values = std::array<std::u16string, 4>;

constexpr std::array<const char16_t*, 4> kKeys = {Zolen_B::kKeyBgmKind, Zolen_B::kKeyBgmRepeat,
                                                   Zolen_B::kKeyBgmFile, Zolen_B::kKeyDensity};
constexpr int kKills = 200;
// Kills come at random within a span that starts here and follows how long a
// write takes on this machine now (a loaded disk makes each fsync slower).
constexpr double kFirstSpanUs = 5000;
constexpr double kLongestSpanUs = 1e6;

// The value of key `k` in round `round` of writer number `writer`: each is
// unique, and the music path's length changes from round to round so that the
// file does too.
std::u16string Value(int writer, int round, std::size_t k) {
  const int32_t n = writer * 100000 + round;
  if (k == 2) return u"C:\\曲\\" + std::u16string(round % 7, u'ﾘ') + platform::FormatDecimal(n) + u".mp3";
  return platform::FormatSignReserving(n + static_cast<int32_t>(k));
}

// The round of this writer that a value of the first key names; 0 for a value
// of another writer.
int RoundOf(int writer, const std::u16string& firstValue) {
  const std::optional<double> n = platform::ParseNumber(firstValue);
  if (!n || *n <= writer * 100000 || *n >= (writer + 1) * 100000) return 0;
  return static_cast<int>(*n) - writer * 100000;
}

// Values as they read back: the blanks around them do not count.
Values AsRead(const Values& written) {
  Values values;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    const std::size_t first = written[k].find_first_not_of(u' ');
    values[k] = first == std::u16string::npos ? u"" : written[k].substr(first);
  }
  return values;
}

// What the dialog's four writes make of a new file.
std::string FileBytes(const Values& values) {
  std::string bytes = "[Section]\r\n";
  for (std::size_t k = 0; k < kKeys.size(); ++k)
    bytes += platform::ToAnsi(kKeys[k]) + "=" + platform::ToAnsi(values[k]) + "\r\n";
  return bytes;
}

[[noreturn]] void WriteForEver(int writer, const std::u16string& path) {
  for (int round = 1;; ++round)
    for (std::size_t k = 0; k < kKeys.size(); ++k)
      Zolen_B::WriteIni(Zolen_B::kSection, kKeys[k], Value(writer, round, k), path);
}

Values ReadValues(const std::u16string& path) {
  Values values;
  for (std::size_t k = 0; k < kKeys.size(); ++k) values[k] = Zolen_B::ReadIni(Zolen_B::kSection, kKeys[k], path);
  return values;
}

// The state after the writer of `writer` finished round - 1 and the first
// `written` keys of `round`; round 0 of every writer is `before`.
Values StateAfter(int writer, int round, std::size_t written, const Values& before) {
  Values state;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    const int r = k < written ? round : round - 1;
    state[k] = r == 0 ? before[k] : Value(writer, r, k);
  }
  return state;
}

TEST(InterruptedSave, AKilledWriterLeavesTheSettingsFileOfSomeWholeNumberOfWrites) {
  testing_support::TempFolder folder;
  const std::u16string path = platform::FromFsPath(folder / "Zolen.ini");
  Values before;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    before[k] = platform::FormatSignReserving(static_cast<int32_t>(k));
    ASSERT_TRUE(Zolen_B::WriteIni(Zolen_B::kSection, kKeys[k], before[k], path));
  }

  std::mt19937 random(20261220);
  double spanUs = kFirstSpanUs;
  int changed = 0;
  for (int writer = 1; writer <= kKills; ++writer) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) WriteForEver(writer, path);
    std::uniform_real_distribution<double> delayUs(0, spanUs);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(delayUs(random))));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

    const Values after = ReadValues(path);
    std::optional<Values> state;
    if (after == AsRead(before)) state = before;
    const int round = RoundOf(writer, after[0]);
    for (std::size_t written = 1; round > 0 && written <= kKeys.size() && !state; ++written) {
      const Values candidate = StateAfter(writer, round, written, before);
      if (after == AsRead(candidate)) state = candidate;
    }
    ASSERT_TRUE(state) << "writer " << writer << " left a mixed file:\n"
                       << testing_support::ReadBytes(folder / "Zolen.ini");
    ASSERT_EQ(testing_support::ReadBytes(folder / "Zolen.ini"), FileBytes(*state))
        << "writer " << writer << " left a torn file";
    const bool wrote = *state != before;
    changed += wrote;
    // Wider after a writer killed before its first write, narrower after one
    // that wrote: most kills then fall among the writes.
    spanUs = wrote ? std::max(kFirstSpanUs, spanUs * 0.9) : std::min(kLongestSpanUs, spanUs * 1.25);
    before = *state;
  }
  EXPECT_GT(changed, kKills / 4) << "most writers were killed before their first write";
}

}  // namespace
