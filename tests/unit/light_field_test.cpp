// The light-field generator: placing the lights, painting the grid, and the
// image the saver window draws into Master.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <vector>

#include "platform/failure.h"
#include "platform/fake/fake_system.h"
#include "platform/runtime/random.h"
#include "platform/graphics/surface.h"
#include "saver/light_field_draw.h"
#include "saver/light_field_paint.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace {

using saver::Falloff;
using saver::LightSource;

// Channels count from 1 because they index the sums and fix the shift in Level; slot 0 of the
// four-element arrays stays unused.
constexpr int16_t kRed = 1;
constexpr int16_t kGreen = 2;
constexpr int16_t kBlue = 3;

uint32_t Pixel(int r, int g, int b) { return platform::ToPixel(platform::RGB(r, g, b)); }

// The colour part of `channel` (1..3) in a pixel.
int Level(uint32_t pixel, int16_t channel) {
  // Channel 1 sits in the lowest byte of the colour value. For RGB(255, 62, 0), which is 16127,
  // channel 2 shifts by 8 bits and gives 62.
  return static_cast<int>((platform::ToColorRef(pixel) >> (8 * (channel - 1))) & 0xFF);
}

// The surface starts at 0, so pixels the painter leaves alone read as black. Tests that care about
// earlier contents must build their own surface.
platform::Surface Painted(int32_t w, int32_t h, int32_t step, const std::vector<LightSource>& lights,
                          const Falloff& falloff, unsigned threads = 1) {
  platform::Surface image(w, h, 0);
  saver::PaintLightField(image, {w, h, step}, lights, falloff, threads);
  return image;
}

// The cell colour straight from the formula, one light after the other.
uint32_t FormulaPixel(int32_t x, int32_t y, const std::vector<LightSource>& lights,
                      const Falloff& f) {
  // Valid for exponent 1 only, since f.exponent is not read. In the worked example, cell (97, 61)
  // has red lights 40 and 160 away: with D = 80 and K = 125 they add 250 and 62.5, and 312.5 clips
  // to 255. The green light is 160 away too and gives 62.5, which rounds to 62.
  double sums[4] = {0, 0, 0, 0};
  for (const LightSource& light : lights) {
    const double dx = light.x - x;
    const double dy = light.y - y;
    const double dist = std::sqrt(dx * dx + dy * dy);
    // Distance 0 would make the quotient 0 and the term infinite, so the light adds a full 255
    // instead; further lights of the channel cannot lift it past the clip.
    if (dist == 0) {
      sums[light.channel] += 255;  // a light on the corner saturates its channel
    } else {
      const double q = dist / f.distance;
      sums[light.channel] += f.brightness * (1 / q);
    }
  }
  int levels[4] = {};
  // Clipping comes before rounding, so 255.5 gives 255 and never 256. In the default rounding mode
  // nearbyint takes halves to the even neighbour: 62.5 becomes 62, 63.5 becomes 64.
  for (int c = 1; c <= 3; ++c) levels[c] = static_cast<int>(std::nearbyint(sums[c] > 255 ? 255 : sums[c]));
  return Pixel(levels[1], levels[2], levels[3]);
}

// --- The worked example: 640 x 480, D = 80, K = 125, s = 6.

class WorkedExample : public testing::Test {
 protected:
  const std::vector<LightSource> lights{{137, 61, kRed}, {97, 221, kRed}, {193, 189, kGreen}};
  const Falloff falloff{80, 1, 125};
  // Members are initialised in the order they are declared, so lights and falloff must stay above
  // the image that is painted from them.
  const platform::Surface image = Painted(640, 480, 6, lights, falloff);
};

TEST_F(WorkedExample, CellAt97_61IsRgb255_62_0OverItsWholeBox) {
  EXPECT_EQ(platform::RGB(255, 62, 0), 16127);
  // Corners lie at 1 + 6n, so 97 (n = 16) and 61 (n = 10) start a cell that covers x 97 to 102 and
  // y 61 to 66.
  for (int y = 61; y <= 66; ++y)
    for (int x = 97; x <= 102; ++x) ASSERT_EQ(image.pixel(x, y), Pixel(255, 62, 0)) << x << "," << y;
  // The neighbouring cells have colours of their own.
  EXPECT_NE(image.pixel(96, 61), Pixel(255, 62, 0));
  EXPECT_NE(image.pixel(103, 61), Pixel(255, 62, 0));
  EXPECT_NE(image.pixel(97, 60), Pixel(255, 62, 0));
  EXPECT_NE(image.pixel(97, 67), Pixel(255, 62, 0));
}

TEST_F(WorkedExample, EveryCellIsTheFormulaColourAndRowZeroAndColumnZeroStayBlack) {
  for (int x = 0; x < 640; ++x) ASSERT_EQ(image.pixel(x, 0), 0u) << x;
  for (int y = 0; y < 480; ++y) ASSERT_EQ(image.pixel(0, y), 0u) << y;
  for (int y = 1; y < 480; ++y) {
    for (int x = 1; x < 640; ++x) {
      // Integer division maps a pixel back to its cell's corner: x = 100 gives 99 / 6 = 16, times
      // 6 is 96, plus 1 is 97. The loops start at 1 because the grid does not cover row and column
      // zero.
      const int cx = 1 + (x - 1) / 6 * 6, cy = 1 + (y - 1) / 6 * 6;
      ASSERT_EQ(image.pixel(x, y), FormulaPixel(cx, cy, lights, falloff)) << x << "," << y;
    }
  }
}

// --- Clipping and rounding of a channel sum, in each channel.

struct SumCase {
  double brightness;
  std::vector<double> distancesInD;  // one light of the channel at each distance, in units of D
  int expected;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter; without it a
// failing case would be printed as raw bytes.
void PrintTo(const SumCase& c, std::ostream* os) {
  *os << "K " << c.brightness << ", " << c.distancesInD.size() << " lights -> " << c.expected;
}

class ChannelSum : public testing::TestWithParam<SumCase> {};

TEST_P(ChannelSum, ClipsAbove255AndRoundsHalfToEven) {
  constexpr double kD = 80;
  const SumCase& sc = GetParam();
  for (int16_t channel : {kRed, kGreen, kBlue}) {
    std::vector<LightSource> lights;
    // The light shares row 1 with the cell corner (1, 1), so its distance is exactly d times D: d
    // = 2 puts it at x = 161. It may lie far outside the 8 x 8 surface and still count.
    for (double d : sc.distancesInD) lights.push_back({static_cast<float>(1 + d * kD), 1, channel});
    // Step 8 on an 8 x 8 surface leaves a single cell, covering pixels 1 to 7, so the first and
    // the last pixel must agree.
    const platform::Surface image = Painted(8, 8, 8, lights, {kD, 1, sc.brightness});
    for (int16_t c : {kRed, kGreen, kBlue})
      EXPECT_EQ(Level(image.pixel(1, 1), c), c == channel ? sc.expected : 0) << "channel " << channel;
    EXPECT_EQ(image.pixel(7, 7), image.pixel(1, 1));
  }
}

// Each light adds K divided by its distance in D: 146 + 73 + 36.5 is 255.5. The cases 254.5 and
// 253.5 both end at 254, which tells rounding to even from rounding halves up or down.
INSTANTIATE_TEST_SUITE_P(
    Sums, ChannelSum,
    testing::Values(SumCase{125, {0.5, 2}, 255},   // 312.5
                    SumCase{146, {1, 2, 4}, 255},  // 255.5
                    SumCase{170, {1, 2}, 255},     // 255
                    SumCase{509, {2}, 254},        // 254.5
                    SumCase{169, {1, 2}, 254},     // 253.5
                    SumCase{125, {2}, 62},         // 62.5
                    SumCase{127, {2}, 64}));       // 63.5

TEST(LightFieldExponent, OtherExponentsRaiseTheDistanceRatio) {
  struct Case {
    int16_t exponent;
    double distanceInD;
    int expected;
  } cases[] = {{2, 2, 25}, {2, 0.5, 255}, {3, 2, 12}, {0, 3, 100}, {-1, 2, 200}};
  // The term is K divided by the distance ratio raised to the exponent: 100 / 2² is 25, and 100 /
  // 2³ is 12.5, which rounds to 12. Exponent 0 makes distance irrelevant, and -1 brightens with
  // distance, so a ratio of 2 gives 200.
  for (const Case& c : cases) {
    const platform::Surface image =
        Painted(4, 4, 4, {{static_cast<float>(1 + c.distanceInD * 40), 1, kBlue}}, {40, c.exponent, 100});
    EXPECT_EQ(Level(image.pixel(1, 1), kBlue), c.expected) << "exponent " << c.exponent;
  }
}

// --- The grid.

TEST(LightFieldGrid, LastColumnAndRowOfCellsAreClippedAtTheSurface) {
  // Width 1024 at step 10: the last column starts at 1021 and reaches 1031.
  const platform::Surface image = Painted(1024, 20, 10, {{500, 10, kRed}}, {100, 1, 100});
  // Rows are clipped as well: the second row of cells starts at 11 and would reach 20, one past
  // the last row.
  for (int y = 11; y < 20; ++y)
    for (int x = 1021; x < 1024; ++x) ASSERT_EQ(image.pixel(x, y), image.pixel(1021, 11));
  // The neighbouring corners 1021 and 1011 are about 521 and 511 from the light, giving 19.2 and
  // 19.6. These round to 19 and 20, so changing the light or the falloff can easily make the two
  // cells equal.
  EXPECT_NE(image.pixel(1021, 11), image.pixel(1020, 11));
  EXPECT_NE(image.pixel(1021, 11), 0u);
}

TEST(LightFieldGrid, LightOnACellCornerSaturatesItsChannelThere) {
  // D = 1 and K = 55 keep every other cell far below 255.
  const std::vector<LightSource> lights{{7, 7, kRed}, {20, 3, kRed}, {2, 30, kGreen}};
  const Falloff falloff{1, 1, 55};
  const platform::Surface image = Painted(19, 19, 6, lights, falloff);
  // With step 6 the corners are 1, 7 and 13, so the red light at (7, 7) meets a corner exactly.
  // The cell at (1, 7) is 6 away and gets about 9 from it plus 3 from the other red light, well
  // under 20.
  EXPECT_EQ(Level(image.pixel(7, 7), kRed), 255);
  EXPECT_EQ(Level(image.pixel(7, 7), kGreen), Level(FormulaPixel(7, 7, lights, falloff), kGreen));
  EXPECT_EQ(Level(image.pixel(7, 7), kBlue), 0);
  EXPECT_LT(Level(image.pixel(1, 7), kRed), 20);
  EXPECT_LT(Level(image.pixel(13, 13), kRed), 20);
}

TEST(LightFieldGrid, RowZeroAndColumnZeroKeepWhateverTheyHeld) {
  // Steps of one row, of several and of an odd number of rows per cell.
  for (int32_t step : {1, 2, 5, 8}) {
    const int32_t w = 37, h = 29;
    platform::Surface image(w, h);
    // Every pixel gets a different non-zero value, so a margin pixel that was cleared, or copied
    // from a neighbour, shows up.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.setPixel(x, y, static_cast<uint32_t>(y * 1000 + x + 7));
    const platform::Surface before = image;
    const std::vector<LightSource> lights{{10, 10, kRed}, {30, 2, kBlue}};
    saver::PaintLightField(image, {w, h, step}, lights, {20, 1, 120}, 1);
    const platform::Surface cleared = Painted(w, h, step, lights, {20, 1, 120});
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const bool margin = x == 0 || y == 0;
        // Inside the margin the result must equal a painting over black, which shows that the old
        // contents have no influence on the cells.
        ASSERT_EQ(image.pixel(x, y), margin ? before.pixel(x, y) : cleared.pixel(x, y))
            << "step " << step << " at " << x << ", " << y;
      }
    }
  }
}

TEST(LightFieldGrid, NoCellsMeansNothingIsPaintedAndNothingFails) {
  platform::Surface image(3, 3, 0x010203);
  // A falloff distance of 0 is accepted here because a width or height of 0 leaves no cell to
  // compute; the next test gives the same distance a cell and expects a failure.
  EXPECT_NO_THROW(saver::PaintLightField(image, {0, 3, 6}, {}, {0, 1, 100}, 1));
  EXPECT_NO_THROW(saver::PaintLightField(image, {3, 0, 6}, {}, {0, 1, 100}, 1));
  EXPECT_EQ(image.pixel(1, 1), 0x010203u);
}

TEST(LightFieldGrid, AZeroFalloffDistanceIsAFailureWhenThereAreCells) {
  platform::Surface image(3, 3, 0);
  const std::vector<LightSource> lights{{1, 1, kRed}};
  EXPECT_THROW(saver::PaintLightField(image, {3, 3, 2}, lights, {0, 1, 100}, 1), platform::Failure);
}

TEST(LightFieldThreads, AnyThreadCountGivesTheSameImageBitForBit) {
  const std::vector<LightSource> lights{
      {0, 0, kRed},     {332, 200, kGreen}, {3, 5, kBlue},    {101, 77, kRed},  {200, 1, kGreen},
      {57, 199, kBlue}, {7, 9, kRed},       {311, 3, kGreen}, {150, 100, kBlue}, {1, 150, kRed},
      {250, 120, kRed}, {90, 30, kGreen},   {33, 66, kBlue},  {222, 111, kRed}};
  const Falloff falloff{38.9, 1, 97};
  const platform::Surface single = Painted(333, 201, 2, lights, falloff, 1);
  // Height 201 at step 2 makes 100 rows of cells, so 3, 7 and 64 threads cannot share them evenly
  // and 500 exceeds their number. Floating-point sums can depend on the order of addition, so a
  // split that reorders the lights of a cell could break this equality.
  for (unsigned threads : {2u, 3u, 7u, 64u, 500u}) {
    EXPECT_EQ(Painted(333, 201, 2, lights, falloff, threads).pixels(), single.pixels()) << threads;
  }
  // Equality between thread counts would also hold for equally wrong images, so two cells are
  // checked against the formula. Corner (3, 5) carries a blue light and takes the zero-distance
  // branch.
  EXPECT_EQ(single.pixel(1, 1), FormulaPixel(1, 1, lights, falloff));
  EXPECT_EQ(single.pixel(3, 5), FormulaPixel(3, 5, lights, falloff));
}

// --- Scaled draws.

TEST(WholePartOfDraw, StaysBelowTheRangeForTheLargestDrawBelowOne) {
  // The draws lie in 0 up to but not including 1. The largest float below 1 must still give range
  // - 1, such as 1919 for 1920, or a position would fall outside the surface.
  const float largest = std::nextafter(1.0f, 0.0f);
  for (int32_t range : {1, 2, 3, 10, 200, 640, 1920, 3840, 16385, 32767}) {
    EXPECT_EQ(saver::WholePartOfDraw(largest, range), range - 1) << range;
    EXPECT_EQ(saver::WholePartOfDraw(0.0f, range), 0) << range;
  }
  EXPECT_EQ(saver::WholePartOfDraw(0.5f, 10), 5);
  // The product is just under 3 and must be cut to 2, not rounded to 3. A range of 0 yields 0.
  EXPECT_EQ(saver::WholePartOfDraw(0.29999998f, 10), 2);
  EXPECT_EQ(saver::WholePartOfDraw(0.7f, 0), 0);
}

// --- DrawLightField on the saver window.

class DrawLightField : public testing::Test {
 protected:
  DrawLightField() { Size(64, 48); }
  // Density is static and outlives the fixture; resetting it keeps one test's step from reaching
  // the next.
  ~DrawLightField() override { Zolen_B::Density = 0; }

  // Sizes Master and sets D and E as the display cycle does.
  void Size(int32_t w, int32_t h) {
    window.Master().SetSize(w, h);
    window.Field().FalloffExponent = 1;
    // D is a tenth of the diagonal: 64 x 48 has a diagonal of 80, so D is 8. The casts make the
    // squares floating-point, which avoids integer overflow for large sizes.
    window.Field().FalloffDistance = std::sqrt(static_cast<double>(h) * h + static_cast<double>(w) * w) / 10;
  }

  std::vector<LightSource> TableLights() const {
    const saver::LightField& field = window.Field();
    std::vector<LightSource> lights;
    // The table is used from row 1, with x, y and channel in columns 1 to 3. Only the first
    // LightCount rows belong to the current image.
    for (int m = 1; m <= static_cast<int>(field.LightCount); ++m)
      lights.push_back({field.Lights[m][1], field.Lights[m][2], static_cast<int16_t>(field.Lights[m][3])});
    return lights;
  }

  // The image of the current light table at `step`, painted on its own.
  platform::Surface Expected(int32_t step) {
    // Call this after DrawLightField, since it reads the light table, brightness and falloff of
    // the last image. It paints on a fresh black surface, so a match also shows that Master was
    // cleared.
    const platform::Surface& master = window.Master().Image();
    const saver::LightField& field = window.Field();
    return Painted(master.width(), master.height(), step, TableLights(),
                   {field.FalloffDistance, field.FalloffExponent, static_cast<double>(field.Brightness)});
  }

  // Must stay above the window, which is built from p.sys; members are destroyed in reverse, so
  // the fake system also outlives the window.
  platform::fake::FakeSystem p;
  saver::Zolen_S window{p.sys};
};

TEST_F(DrawLightField, CountBrightnessPositionsAndChannelsStayInRangeAndAllOccur) {
  constexpr int kWidth = 40, kHeight = 30;
  Size(kWidth, kHeight);
  Zolen_B::Density = 10;
  std::set<int> counts, brightness, xs, ys, channels;
  for (int image = 0; image < 400; ++image) {
    // The generator is reseeded from the clock, so the fake clock has to move on for the images to
    // differ.
    p.os.secondsSinceMidnight += 0.25;
    window.DrawLightField();
    ASSERT_EQ(window.Field().LightCount, std::floor(window.Field().LightCount));
    counts.insert(static_cast<int>(window.Field().LightCount));
    brightness.insert(window.Field().Brightness);
    for (int m = 1; m <= static_cast<int>(window.Field().LightCount); ++m) {
      for (int col = 1; col <= 3; ++col) ASSERT_EQ(window.Field().Lights[m][col], std::floor(window.Field().Lights[m][col]));
      xs.insert(static_cast<int>(window.Field().Lights[m][1]));
      ys.insert(static_cast<int>(window.Field().Lights[m][2]));
      channels.insert(static_cast<int>(window.Field().Lights[m][3]));
    }
  }
  // The count is a whole draw from 0 to 9 plus 5, hence ten values from 5 to 14. Brightness is a
  // draw from 0 to 199 plus 55, hence 55 to 254.
  ASSERT_EQ(counts.size(), 10u);
  EXPECT_EQ(*counts.begin(), 5);
  EXPECT_EQ(*counts.rbegin(), 14);
  EXPECT_GE(*brightness.begin(), 55);
  EXPECT_LE(*brightness.rbegin(), 254);
  EXPECT_GT(brightness.size(), 150u);
  EXPECT_EQ(xs.size(), static_cast<size_t>(kWidth));
  EXPECT_EQ(*xs.begin(), 0);
  EXPECT_EQ(*xs.rbegin(), kWidth - 1);
  EXPECT_EQ(ys.size(), static_cast<size_t>(kHeight));
  EXPECT_EQ(*ys.begin(), 0);
  EXPECT_EQ(*ys.rbegin(), kHeight - 1);
  EXPECT_EQ(channels, (std::set<int>{1, 2, 3}));
}

TEST_F(DrawLightField, DrawsAndReseedsInTheirFixedOrder) {
  // A second generator on the same fake clock replays the expected sequence. It lives across all
  // three images, as the window's own does, so an extra, missing or swapped draw shows as a
  // mismatch.
  platform::Random twin([this] { return p.os.SecondsSinceMidnight(); });
  Zolen_B::Density = 6;
  for (int image = 0; image < 3; ++image) {
    p.os.secondsSinceMidnight += 1;
    window.DrawLightField();
    twin.Randomize();
    const int count = static_cast<int>(std::floor(twin.Rnd() * 10.0)) + 5;
    const int brightness = static_cast<int>(std::floor(twin.Rnd() * 200.0)) + 55;
    ASSERT_EQ(window.Field().LightCount, count);
    ASSERT_EQ(window.Field().Brightness, brightness);
    for (int m = 1; m <= count; ++m) {
      // Each light reseeds before its three draws, and these come in the order x, y, channel. The
      // 1 added to the last draw turns 0 to 2 into channels 1 to 3.
      twin.Randomize();
      EXPECT_EQ(window.Field().Lights[m][1], std::floor(twin.Rnd() * 64.0));
      EXPECT_EQ(window.Field().Lights[m][2], std::floor(twin.Rnd() * 48.0));
      EXPECT_EQ(window.Field().Lights[m][3], std::floor(twin.Rnd() * 3.0) + 1);
    }
  }
}

TEST_F(DrawLightField, PaintsTheLightTableOverAClearedMaster) {
  Zolen_B::Density = 5;
  // A non-black start makes leftovers visible: row and column zero are outside the grid, so only
  // clearing Master can turn them to 0.
  window.Master().Image().clear(0x123456);
  window.DrawLightField();
  EXPECT_EQ(window.Field().CellStep, 5);
  EXPECT_EQ(window.Master().Image().pixels(), Expected(5).pixels());
  for (int x = 0; x < 64; ++x) EXPECT_EQ(window.Master().Image().pixel(x, 0), 0u);
  for (int y = 0; y < 48; ++y) EXPECT_EQ(window.Master().Image().pixel(0, y), 0u);
}

TEST_F(DrawLightField, ADensityBelowOneUsesTheDefaultStepOfSix) {
  // Zero and the lowest 16-bit value mark both ends of the range that falls back to the default.
  for (int16_t density : {0, -1, -6, -32768}) {
    Zolen_B::Density = density;
    window.DrawLightField();
    EXPECT_EQ(window.Field().CellStep, 6) << density;
    EXPECT_EQ(window.Master().Image().pixels(), Expected(6).pixels()) << density;
  }
}

TEST_F(DrawLightField, AStepBeyondTheSurfacePaintsOneClippedCell) {
  // The corner after the first would be 1 + 32767 = 32768, one more than a 16-bit integer holds,
  // so the grid arithmetic needs a wider type.
  Zolen_B::Density = 32767;
  window.DrawLightField();
  const platform::Surface& image = window.Master().Image();
  EXPECT_EQ(image.pixels(), Expected(32767).pixels());
  EXPECT_NE(image.pixel(63, 47), 0u);
  EXPECT_EQ(image.pixel(63, 47), image.pixel(1, 1));
}

TEST_F(DrawLightField, AChannelWithoutLightsIsZeroAndOneWithALightIsNeverZero) {
  Zolen_B::Density = 2;
  int imagesWithAMissingChannel = 0;
  for (int image = 0; image < 60; ++image) {
    p.os.secondsSinceMidnight += 0.5;
    window.DrawLightField();
    std::set<int16_t> lit;
    for (const LightSource& light : TableLights()) lit.insert(light.channel);
    imagesWithAMissingChannel += lit.size() < 3;
    const platform::Surface& master = window.Master().Image();
    for (int y = 1; y < master.height(); ++y) {
      for (int x = 1; x < master.width(); ++x) {
        for (int16_t c : {kRed, kGreen, kBlue}) {
          // A lit channel cannot round to zero here: the dimmest light has K = 55, D is 8 and no
          // light is more than about 79 from a corner, so each adds at least 5.5. A larger
          // D-to-diagonal ratio or a lower brightness would change that margin.
          ASSERT_EQ(Level(master.pixel(x, y), c) != 0, lit.count(c) == 1) << x << "," << y << " " << c;
        }
      }
    }
  }
  // Guards the test itself: if every image had all three channels, the zero half of the check
  // would never run.
  EXPECT_GT(imagesWithAMissingChannel, 0);
}

}  // namespace
