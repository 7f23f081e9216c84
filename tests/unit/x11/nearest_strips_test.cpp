#include "platform/x11/x11_nearest_strips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::x11::NearestStrip;
using platform::x11::NearestStrips;
using platform::x11::SampledStep;

TEST(NearestStrips, EveryStepSamplesTheNearestNeighbourSource) {
  struct Case {
    int32_t srcPos, srcLen, dstLen;
  } cases[] = {{0, 1, 1},      {0, 1, 7},       {3, 7, 3},      {0, 640, 1920},
               {5, 1920, 1080}, {0, 1366, 1920}, {-4, 333, 1000}, {0, 1000, 333},
               {17, 4096, 3},  {0, 3, 4096},    {100, 2560, 2559}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.srcPos) + " " + std::to_string(c.srcLen) + " -> " +
                 std::to_string(c.dstLen));
    const std::vector<NearestStrip> strips = NearestStrips(c.srcPos, c.srcLen, c.dstLen);
    ASSERT_FALSE(strips.empty());
    EXPECT_EQ(strips.front().begin, 0);
    EXPECT_EQ(strips.back().end, c.dstLen);
    for (std::size_t k = 0; k < strips.size(); ++k) {
      const NearestStrip& strip = strips[k];
      ASSERT_LT(strip.begin, strip.end);
      if (k > 0) {
        ASSERT_EQ(strip.begin, strips[k - 1].end);
      }
      for (int64_t i = strip.begin; i < strip.end; ++i) {
        ASSERT_EQ(SampledStep(strip, i), c.srcPos + i * c.srcLen / c.dstLen) << "step " << i;
      }
    }
  }
}

TEST(NearestStrips, NoStripsForANonPositiveLength) {
  EXPECT_TRUE(NearestStrips(0, 0, 10).empty());
  EXPECT_TRUE(NearestStrips(0, 10, 0).empty());
  EXPECT_TRUE(NearestStrips(0, -1, 10).empty());
  EXPECT_TRUE(NearestStrips(0, 10, -1).empty());
}

}  // namespace
