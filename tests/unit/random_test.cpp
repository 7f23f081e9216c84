/*
 * Checks the random generator's range, spread, resolution and seeding. Each test gives Random a
 * clock function of its own, so Randomize seeds from a reading the test controls, and then judges
 * the values that Rnd returns.
 */
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace platform {
namespace {

constexpr int kDraws = 100000;

TEST(Random, DrawsLieInTheHalfOpenUnitInterval) {
  Random random([] { return 0.0; });
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < kDraws; ++i) {
    const float r = random.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
}

TEST(Random, DrawsAreRoughlyUniform) {
  Random random([] { return 43200.0; });
  random.Randomize();
  std::vector<int> buckets(10, 0);
  // Rnd stays below 1, so the index runs from 0 to 9; a draw of 1 would index past the end.
  for (int i = 0; i < kDraws; ++i) ++buckets[static_cast<int>(std::floor(random.Rnd() * 10.0f))];
  for (int count : buckets) {
    // Each bucket expects 10000 draws with a standard deviation near 95, so 600 is over six
    // deviations.
    EXPECT_GT(count, kDraws / 10 - 600);
    EXPECT_LT(count, kDraws / 10 + 600);
  }
}

TEST(Random, DrawsUseTwentyFourBits) {
  Random random([] { return 0.0; });
  std::set<float> seen;
  for (int i = 0; i < 1000; ++i) {
    const float r = random.Rnd();
    // 16777216 is 2^24: the product is whole only when the draw is a multiple of 2^-24.
    EXPECT_EQ(r * 16777216.0f, std::floor(r * 16777216.0f));
    seen.insert(r);
  }
  EXPECT_GT(seen.size(), 990u);
}

TEST(Random, ReseedingAtTheSameClockReadingStillGivesNewDraws) {
  Random random([] { return 12345.25; });
  std::set<float> firstDraws;
  for (int i = 0; i < 200; ++i) {
    random.Randomize();
    firstDraws.insert(random.Rnd());
  }
  EXPECT_GT(firstDraws.size(), 195u);
}

TEST(Random, TheTimeOfDayChangesTheDraws) {
  double clock = 100.0;
  Random a([&] { return clock; });
  Random b([&] { return clock + 0.01; });
  a.Randomize();
  b.Randomize();
  EXPECT_NE(a.Rnd(), b.Rnd());
}

TEST(Random, AChannelDrawCoversOneToThree) {
  Random random([] { return 5.0; });
  std::set<int> channels;
  for (int i = 0; i < 300; ++i) {
    random.Randomize();
    // A draw of 0.5 gives 1.5, floored to 1, so channel 2.
    channels.insert(static_cast<int>(std::floor(random.Rnd() * 3.0f)) + 1);
  }
  EXPECT_EQ(channels, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace platform
