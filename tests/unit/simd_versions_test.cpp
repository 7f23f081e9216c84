// The versions of the vector loops built for wider instruction sets give the
// baseline's result bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/simd_level.h"
#include "platform/graphics/surface.h"
#include "saver/light_field_paint.h"
#include "test_images.h"

namespace {

using platform::SimdLevel;
using saver::Falloff;
using saver::LightSource;

// Runs `make` with the vector loops limited to `level`, then lifts the limit.
template <typename Make>
platform::Surface With(SimdLevel level, Make make) {
  // The limit is state outside the surface, so it has to be set before the drawing and lifted
  // after it. Otherwise a baseline run would also hold back the runs that follow.
  platform::LimitSimdLevel(level);
  platform::Surface result = make();
  platform::LimitSimdLevel(SimdLevel::Avx512);
  return result;
}

class SimdVersions : public testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override {
    // A limit above the processor's best level has no effect, so without the skip the test would
    // pass under the name of an instruction set that never ran. Skipping in SetUp keeps the test
    // body from running.
    if (platform::BestSimdLevel() < GetParam())
      GTEST_SKIP() << "this processor has no " << platform::SimdLevelName(GetParam());
  }
};

TEST_P(SimdVersions, PaintTheLightFieldOfTheBaseline) {
  const std::vector<LightSource> lights{
      {0, 0, 1},   {332, 200, 2}, {3, 5, 3},    {101, 77, 1}, {200, 1, 2},  {57, 199, 3},
      {7, 7, 1},   {311, 3, 2},   {150, 100, 3}, {1, 150, 1}, {250, 120, 1}, {90, 30, 2},
      {33, 66, 3}, {222, 111, 1}};
  // Sizes, steps, exponents and thread counts vary together. Most widths are no multiple of a
  // vector's pixel count: 333 is 20 * 16 + 13, so the end of a row needs separate care. The
  // exponent -1 and the steps 1 to 10 take the falloff and the grid through different values.
  struct Case {
    int32_t width, height, step;
    Falloff falloff;
    unsigned threads;
  } cases[] = {
      {333, 201, 2, {38.9, 1, 97}, 1},  {333, 201, 2, {38.9, 1, 254}, 3},
      {640, 480, 6, {80, 1, 125}, 2},   {97, 61, 3, {11.5, 2, 55}, 1},
      {1023, 17, 10, {102.4, 1, 200}, 4}, {31, 29, 1, {4.2, -1, 60}, 1},
  };
  for (const Case& c : cases) {
    // Each call paints a new surface, so the baseline and the wider version start from the same
    // pixels.
    const auto paint = [&] {
      platform::Surface image(c.width, c.height);
      saver::PaintLightField(image, {c.width, c.height, c.step}, lights, c.falloff, c.threads);
      return image;
    };
    const platform::Surface baseline = With(SimdLevel::Baseline, paint);
    EXPECT_EQ(With(GetParam(), paint).pixels(), baseline.pixels())
        << c.width << "x" << c.height << " step " << c.step << " exponent " << c.falloff.exponent;
  }
}

TEST_P(SimdVersions, StretchAsTheBaselineDoes) {
  const platform::Surface picture = test_images::Numbered(203, 97);
  // The source widths 34, 195 and 202 over 203 columns go from strong enlargement to almost one to
  // one. In the case that starts at column 190 with width 40, the source runs past the picture's
  // right edge at 203, and the last case spreads a single pixel over the whole screen.
  struct Case {
    int32_t dw, dh, sx, sy, sw, sh;
  } cases[] = {
      {203, 97, 0, 0, 34, 97},   {203, 97, 0, 0, 195, 97}, {203, 97, 169, 0, 34, 97},
      {203, 97, 0, 0, 203, 16},  {203, 97, 0, 81, 203, 16}, {203, 97, 0, 0, 202, 97},
      {150, 60, 190, 0, 40, 60}, {17, 9, 3, 2, 16, 8},      {203, 97, 5, 5, 1, 1},
  };
  for (const Case& c : cases) {
    const auto stretch = [&] {
      // The fill shows up wherever a stretch draws nothing, so a version that writes too much or
      // too little differs from the baseline there as well.
      platform::Surface screen(203, 97, 0xABCDEF);
      platform::StretchTransfer(screen, 0, 0, c.dw, c.dh, picture, c.sx, c.sy, c.sw, c.sh);
      return screen;
    };
    const platform::Surface baseline = With(SimdLevel::Baseline, stretch);
    EXPECT_EQ(With(GetParam(), stretch).pixels(), baseline.pixels())
        << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh << " over " << c.dw << "x" << c.dh;
  }
}

TEST_P(SimdVersions, StretchAFrameTooLargeForTheCachesAsTheBaselineDoes) {
  // 16 MiB of destination: written with stores that bypass the caches.
  const platform::Surface picture = test_images::Numbered(2048, 2048);
  // The three pairs enlarge the columns, enlarge the rows, and copy at the same size. The source
  // starts at 2048 - sw and 2048 - sh, so it always ends exactly at the picture's far corner.
  for (const auto& [sw, sh] : {std::pair{1023, 2048}, std::pair{2048, 1365}, std::pair{2048, 2048}}) {
    // The sizes are captured as new variables because C++17 does not let a lambda capture
    // structured bindings directly.
    const auto stretch = [&, sw = sw, sh = sh] {
      platform::Surface screen(2048, 2048);
      platform::StretchTransfer(screen, 0, 0, 2048, 2048, picture, 2048 - sw, 2048 - sh, sw, sh);
      return screen;
    };
    const platform::Surface baseline = With(SimdLevel::Baseline, stretch);
    EXPECT_TRUE(With(GetParam(), stretch).pixels() == baseline.pixels()) << sw << "x" << sh;
  }
}

INSTANTIATE_TEST_SUITE_P(WiderVectors, SimdVersions,
                         testing::Values(SimdLevel::Avx2, SimdLevel::Avx512),
                         [](const testing::TestParamInfo<SimdLevel>& level) {
                           return level.param == SimdLevel::Avx2 ? std::string("Avx2")
                                                                : std::string("Avx512");
                         });

TEST(SimdLevel, ALimitBelowTheBestIsKeptAndNoneGoesAboveIt) {
  platform::LimitSimdLevel(SimdLevel::Baseline);
  EXPECT_EQ(platform::ActiveSimdLevel(), SimdLevel::Baseline);
  // Asking for the highest level gives the processor's best, whatever that is. It also lifts the
  // limit again for tests that run later in the same process.
  platform::LimitSimdLevel(SimdLevel::Avx512);
  EXPECT_EQ(platform::ActiveSimdLevel(), platform::BestSimdLevel());
}

}  // namespace
