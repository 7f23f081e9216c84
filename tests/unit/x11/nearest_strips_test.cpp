/*
 * Checks how NearestStrips divides a stretch of srcLen source steps over dstLen destination steps.
 * The reference for destination step i is srcPos + i * srcLen / dstLen in whole numbers, and
 * SampledStep tells which source step a strip really takes there. One table of cases serves both
 * precisions: Exact may use several strips but must match the reference everywhere, while
 * WithinOneStep must use a single strip and may fall one step behind.
 */
#include "platform/x11/x11_nearest_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::StretchPrecision;
using platform::x11::NearestStrip;
using platform::x11::NearestStrips;
using platform::x11::SampledStep;

struct Case {
  int32_t srcPos, srcLen, dstLen;
};
// The table mixes enlarging, shrinking and equal lengths, with starts before, at and after 0, and
// goes up to lengths of 32767.
const Case kCases[] = {{0, 1, 1},        {0, 1, 7},       {3, 7, 3},       {0, 640, 1920},
                       {5, 1920, 1080},  {0, 1366, 1920}, {-4, 333, 1000}, {0, 1000, 333},
                       {17, 4096, 3},    {0, 3, 4096},    {100, 2560, 2559}, {0, 3839, 3840},
                       {3200, 640, 3840}, {0, 2160, 2160}, {0, 5461, 32767}, {0, 32767, 32767}};

std::string Describe(const Case& c) {
  return std::to_string(c.srcPos) + " " + std::to_string(c.srcLen) + " -> " +
         std::to_string(c.dstLen);
}

TEST(NearestStrips, EveryStepSamplesTheNearestNeighbourSource) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c));
    const std::vector<NearestStrip> strips =
        NearestStrips(c.srcPos, c.srcLen, c.dstLen, StretchPrecision::Exact);
    // An empty vector has no front or back, so the test must stop here before it reads them.
    ASSERT_FALSE(strips.empty());
    EXPECT_EQ(strips.front().begin, 0);
    EXPECT_EQ(strips.back().end, c.dstLen);
    for (std::size_t k = 0; k < strips.size(); ++k) {
      const NearestStrip& strip = strips[k];
      ASSERT_LT(strip.begin, strip.end);
      if (k > 0) {
        // Each strip starts where the last one ended, so no destination step is skipped or drawn
        // twice.
        ASSERT_EQ(strip.begin, strips[k - 1].end);
      }
      for (int64_t i = strip.begin; i < strip.end; ++i) {
        // The division comes before srcPos is added, so it rounds down even for a negative start:
        // with {-4, 333, 1000}, step 4 gives -4 + 1332 / 1000 = -3.
        ASSERT_EQ(SampledStep(strip, i), c.srcPos + i * c.srcLen / c.dstLen) << "step " << i;
      }
    }
  }
}

// One transform over the whole destination: every step on its nearest
// neighbour or the source step before it, the first on its own, none outside
// the source (whose neighbours the server may not hold).
TEST(NearestStrips, WithinOneStepIsOneStripThatNeverLeavesTheSource) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c));
    const std::vector<NearestStrip> strips =
        NearestStrips(c.srcPos, c.srcLen, c.dstLen, StretchPrecision::WithinOneStep);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].begin, 0);
    EXPECT_EQ(strips[0].end, c.dstLen);
    EXPECT_EQ(SampledStep(strips[0], 0), c.srcPos);
    for (int64_t i = 0; i < c.dstLen; ++i) {
      const int64_t reference = c.srcPos + i * c.srcLen / c.dstLen;
      const int64_t sampled = SampledStep(strips[0], i);
      ASSERT_LE(sampled, reference) << "step " << i;
      // The lower bound stops at srcPos. With {3, 7, 3}, step 1 has reference 5 and may sample 4
      // or 5, but step 0 has reference 3 and may not sample 2.
      ASSERT_GE(sampled, std::max<int64_t>(reference - 1, c.srcPos)) << "step " << i;
    }
  }
}

// A destination length of 0 would be the divisor of the mapping, and an empty source has no step
// to sample, so the result is an empty vector.
TEST(NearestStrips, NoStripsForANonPositiveLength) {
  for (StretchPrecision precision : {StretchPrecision::Exact, StretchPrecision::WithinOneStep}) {
    EXPECT_TRUE(NearestStrips(0, 0, 10, precision).empty());
    EXPECT_TRUE(NearestStrips(0, 10, 0, precision).empty());
    EXPECT_TRUE(NearestStrips(0, -1, 10, precision).empty());
    EXPECT_TRUE(NearestStrips(0, 10, -1, precision).empty());
  }
}

}  // namespace
