/*
 * Checks the pixel surface: its size and fill, box drawing, the block and stretch transfers, and
 * who owns the memory. Most transfer tests draw the same thing twice, once with the real function
 * and once with a slow reference loop that follows the definition pixel by pixel, and then compare
 * whole surfaces. Sources come from Numbered, while destinations usually start with one background
 * colour, so pixels written outside the intended area are noticed as well. The last tests cover
 * borrowed memory, copies, detaching and memory that is used again.
 */
#include "platform/graphics/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/unit/test_images.h"

namespace {

using platform::Surface;
using test_images::Numbered;

// Marks pixels that a drawing call left alone. A test must not draw with this same value, or it
// could not tell drawn from untouched.
constexpr uint32_t kBackground = 0xABCDEF;

// Whether every pixel of `s` is `inside` within [l, r) x [t, b) and kBackground elsewhere.
::testing::AssertionResult FilledExactly(const Surface& s, int l, int t, int r, int b,
                                         uint32_t inside) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      // The right and bottom edges do not belong to the rectangle. With l equal to r no pixel is
      // inside, so a rectangle of zeros asks for background everywhere.
      const bool in = x >= l && x < r && y >= t && y < b;
      if (s.pixel(x, y) != (in ? inside : kBackground))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                             << std::hex << s.pixel(x, y);
    }
  return ::testing::AssertionSuccess();
}

TEST(SurfaceTest, ResizeFillsAndNegativeSizeIsEmpty) {
  Surface s(3, 2, 7);
  // The new fill covers the old pixels too: all 4 * 5 = 20 are 9 and none of the former 7s remain.
  s.resize(4, 5, 9);
  EXPECT_EQ(s.width(), 4);
  EXPECT_EQ(s.height(), 5);
  EXPECT_EQ(s.pixels(), std::vector<uint32_t>(20, 9));
  // One negative side is enough to drop all pixels, even though the height is positive.
  s.resize(-3, 4);
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(s.pixels().empty());
}

TEST(SurfaceTest, ClearFillsEveryPixel) {
  Surface s = Numbered(5, 3);
  s.clear(kBackground);
  // The empty rectangle makes this a check that the whole surface has the background colour; the
  // last argument is never compared.
  EXPECT_TRUE(FilledExactly(s, 0, 0, 0, 0, 0));
}

TEST(SurfaceTest, BoxColourIsStoredAsRedGreenBlue) {
  Surface s(2, 2, kBackground);
  // Red lands in the high byte of the stored 24 bits and blue in the low byte. ToColorRef is the
  // way back from a stored pixel to the form that box takes.
  s.box(0, 0, 1, 1, platform::RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(s.pixel(0, 0), 0x123456u);
  EXPECT_EQ(platform::ToColorRef(0x123456u), platform::RGB(0x12, 0x34, 0x56));
}

// The corners as passed to box, and the whole-pixel rectangle that should be filled. Four zeros
// stand for "nothing is drawn".
struct BoxCase {
  const char* name;
  float x1, y1, x2, y2;
  int left, top, right, bottom;
};

class BoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTest, FillsTheHalfOpenRoundedClippedRectangle) {
  const BoxCase& c = GetParam();
  Surface s(10, 8, kBackground);
  s.box(c.x1, c.y1, c.x2, c.y2, platform::RGB(1, 2, 3));
  EXPECT_TRUE(FilledExactly(s, c.left, c.top, c.right, c.bottom, 0x010203));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Far beyond the range of int, so a corner has to be limited to the surface before it becomes an
// integer; converting it first is undefined in C++.
constexpr float kHuge = 1e30f;

// Halves go to the even neighbour: 0.5 becomes 0, while 1.5 and 2.5 both become 2 and 3.5 becomes
// 4. So a box from 2.5 to 1.5 is empty after rounding although its corners are a whole pixel
// apart. Corners in reverse order are swapped, and a NaN corner draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Corners, BoxTest,
    ::testing::Values(BoxCase{"Whole", 2, 1, 5, 4, 2, 1, 5, 4},
                      BoxCase{"HalvesRoundToEven", 0.5f, 1.5f, 2.5f, 3.5f, 0, 2, 2, 4},
                      BoxCase{"NearestWhole", 1.4f, 0.6f, 3.6f, 2.4f, 1, 1, 4, 2},
                      BoxCase{"ReversedCorners", 5, 4, 2, 1, 2, 1, 5, 4},
                      BoxCase{"ClippedBothSides", -3, -2, 20, 30, 0, 0, 10, 8},
                      BoxCase{"HugeValues", -kHuge, -kHuge, kHuge, kHuge, 0, 0, 10, 8},
                      BoxCase{"EmptyWidth", 3, 1, 3, 5, 0, 0, 0, 0},
                      BoxCase{"RoundsToEmpty", 2.5f, 1, 1.5f, 5, 0, 0, 0, 0},
                      BoxCase{"OutsideRight", 12, 0, 15, 8, 0, 0, 0, 0},
                      BoxCase{"NaNCorner", kNaN, 0, 5, 5, 0, 0, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Pixel by pixel, as the transfers are defined.
void ReferenceBlock(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx,
                    int sy) {
  // A pixel is copied only if it lies inside both surfaces; the others are skipped without moving
  // their neighbours. The source must be a different surface from the destination, as this loop
  // would otherwise read pixels it has already written. The sums are plain int, so callers pass
  // small numbers only.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int x = dx + i, y = dy + j, u = sx + i, v = sy + j;
      if (x >= 0 && y >= 0 && x < dst.width() && y < dst.height() && u >= 0 && v >= 0 &&
          u < src.width() && v < src.height())
        dst.setPixel(x, y, src.pixel(u, v));
    }
}

void ReferenceStretch(Surface& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx,
                      int sy, int sw, int sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;  // no mirroring, no empty source
  // Counting in 64 bits keeps the products exact even for a source size of INT32_MAX, which some
  // cases use.
  for (int64_t j = 0; j < dh; ++j)
    for (int64_t i = 0; i < dw; ++i) {
      const int64_t x = dx + i, y = dy + j;
      // The index is multiplied first and then divided, so nothing is lost before the floor: with
      // 3 source columns over 7, index 5 gives 15 / 7 = 2. The offset is added after the division,
      // so a negative offset does not change the rounding.
      const int64_t u = sx + i * sw / dw, v = sy + j * sh / dh;
      if (x >= 0 && y >= 0 && x < dst.width() && y < dst.height() && u >= 0 && v >= 0 &&
          u < src.width() && v < src.height())
        dst.setPixel(static_cast<int>(x), static_cast<int>(y), src.pixel(static_cast<int>(u),
                                                                        static_cast<int>(v)));
    }
}

// Shared by both kinds of transfer. A block transfer has no source size of its own, so its cases
// leave sw and sh at 0.
struct TransferCase {
  const char* name;
  int dx, dy, dw, dh, sx, sy, sw, sh;
};

class BlockTransferTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(BlockTransferTest, CopiesTheRectangleClippedToBothSurfaces) {
  const TransferCase& c = GetParam();
  const Surface src = Numbered(13, 9);
  Surface dst(11, 7, kBackground), expected(11, 7, kBackground);
  platform::BlockTransfer(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy);
  ReferenceBlock(expected, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy);
  EXPECT_EQ(dst.pixels(), expected.pixels());
}

// In "ClippedBySource" only 4 x 3 pixels are left from (9, 6) in a 13 x 9 source. In
// "NegativeSource" the first 2 columns and 3 rows have no source, so drawing starts at (5, 6) and
// not at (3, 3), and one row of 4 pixels remains.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, BlockTransferTest,
    ::testing::Values(TransferCase{"Inside", 1, 2, 4, 3, 5, 4, 0, 0},
                      TransferCase{"ClippedByDestination", -2, -1, 20, 20, 0, 0, 0, 0},
                      TransferCase{"ClippedBySource", 0, 0, 11, 7, 9, 6, 0, 0},
                      TransferCase{"NegativeSource", 3, 3, 6, 4, -2, -3, 0, 0},
                      TransferCase{"Outside", 11, 0, 5, 5, 0, 0, 0, 0},
                      TransferCase{"NegativeSize", 0, 0, -4, 5, 0, 0, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BlockTransferTest, ExtremeArgumentsAreClippedWithoutOverflow) {
  const Surface src = Numbered(13, 9);
  Surface dst(11, 7, kBackground), expected(11, 7, kBackground);
  // INT32_MIN + INT32_MAX is -1, so the rectangle ends left of the surface and nothing may change.
  platform::BlockTransfer(dst, INT32_MIN, 0, INT32_MAX, 7, src, 0, 0);
  EXPECT_EQ(dst.pixels(), expected.pixels());
  platform::BlockTransfer(dst, -5, -2, INT32_MAX, INT32_MAX, src, 0, 0);
  // From (-5, -2), a size of 16 x 9 just reaches the far corner of the 11 x 7 destination. It
  // therefore clips to the same result as INT32_MAX while the reference loop stays short and
  // within int.
  ReferenceBlock(expected, -5, -2, 16, 9, src, 0, 0);
  EXPECT_EQ(dst.pixels(), expected.pixels());
}

TEST(StretchTransferTest, ExtremeDestinationIsClippedWithoutOverflow) {
  const Surface src = Numbered(17, 13);
  Surface dst(23, 19, kBackground), expected(23, 19, kBackground);
  // The right edge is again at -1, so the stretch draws nothing and both surfaces keep their
  // background.
  platform::StretchTransfer(dst, INT32_MIN, 0, INT32_MAX, 19, src, 0, 0, 17, 13);
  EXPECT_EQ(dst.pixels(), expected.pixels());
}

TEST(BlockTransferTest, OverlappingRectanglesOfOneSurfaceCopyTheOriginalPixels) {
  // The shifts go down and right, up and left, and up but right. No single copying direction suits
  // all three: a row order that is right for one would overwrite source rows of another before
  // they are read.
  for (const auto& [dx, dy] : {std::pair{2, 1}, std::pair{-2, -1}, std::pair{1, -2}}) {
    Surface s = Numbered(12, 10);
    Surface expected = s;
    // The reference loop needs a source that does not change while it writes, so it reads this
    // untouched copy.
    const Surface original = s;
    ReferenceBlock(expected, 3 + dx, 3 + dy, 6, 5, original, 3, 3);
    platform::BlockTransfer(s, 3 + dx, 3 + dy, 6, 5, s, 3, 3);
    EXPECT_EQ(s.pixels(), expected.pixels()) << "shift " << dx << ", " << dy;
  }
}

TEST(StretchTransferTest, PicksColumnsAndRowsByFlooredScaledIndex) {
  // 3 -> 7 columns: floor(i * 3 / 7) = 0 0 0 1 1 2 2; 4 -> 2 rows: floor(j * 4 / 2) = 0 2.
  const Surface src = Numbered(3, 4);
  Surface dst(7, 2);
  platform::StretchTransfer(dst, 0, 0, 7, 2, src, 0, 0, 3, 4);
  const int columns[] = {0, 0, 0, 1, 1, 2, 2};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dst.pixel(i, j), src.pixel(columns[i], 2 * j));
}

TEST(StretchTransferTest, ExactInIntegersAtLargeSizes) {
  // 2047 -> 2048 columns: only the last destination column repeats its neighbour's
  // source column; a floating-point ratio would drift from that.
  const Surface src = Numbered(2047, 1);
  Surface dst(2048, 1);
  platform::StretchTransfer(dst, 0, 0, 2048, 1, src, 0, 0, 2047, 1);
  for (int i = 0; i < 2048; ++i)
    ASSERT_EQ(dst.pixel(i, 0), src.pixel(i * 2047 / 2048, 0)) << "column " << i;
  // 2047 * 2047 is 4190209, only 1 more than 2046 * 2048. The true quotient is barely above 2046,
  // so a ratio rounded slightly down would pick column 2045 here.
  EXPECT_EQ(dst.pixel(2047, 0), src.pixel(2046, 0));
  EXPECT_EQ(dst.pixel(2046, 0), src.pixel(2045, 0));
}

class StretchTransferCaseTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(StretchTransferCaseTest, MatchesThePixelByPixelDefinition) {
  const TransferCase& c = GetParam();
  const Surface src = Numbered(17, 13);
  // Both surfaces start alike, so the comparison also covers the pixels for which there is no
  // source.
  Surface dst(23, 19, kBackground), expected(23, 19, kBackground);
  platform::StretchTransfer(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh);
  ReferenceStretch(expected, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh);
  EXPECT_EQ(dst.pixels(), expected.pixels());
}

// Clipping must not change the scale. In "ClippedByDestination" the first visible column has index
// 5 and reads source column 5 * 17 / 30 = 2, not 0. In "SourceBeforeLeftAndTop" index 10 is the
// first with a source column, since 10 * 12 / 20 = 6 makes up for the offset -6; the columns
// before it keep the background.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, StretchTransferCaseTest,
    ::testing::Values(TransferCase{"SameSize", 2, 3, 10, 8, 1, 2, 10, 8},
                      TransferCase{"Enlarge", 0, 0, 23, 19, 2, 1, 5, 4},
                      TransferCase{"Shrink", 1, 1, 6, 5, 0, 0, 17, 13},
                      TransferCase{"UnevenRatios", 0, 0, 23, 19, 3, 2, 7, 11},
                      TransferCase{"ClippedByDestination", -5, -4, 30, 25, 0, 0, 17, 13},
                      TransferCase{"SourceBeyondRightAndBottom", 0, 0, 20, 15, 10, 8, 12, 9},
                      TransferCase{"SourceBeforeLeftAndTop", 0, 0, 20, 15, -6, -5, 12, 9},
                      TransferCase{"SourceMostlyOutside", 0, 0, 20, 15, -100, -100, 103, 102},
                      TransferCase{"SourceOutside", 0, 0, 20, 15, 17, 0, 5, 5},
                      TransferCase{"ZeroSource", 0, 0, 20, 15, 0, 0, 0, 5},
                      TransferCase{"NegativeDestination", 20, 0, -20, 15, 0, 0, 5, 5},
                      TransferCase{"ExtremeSourceOffset", 0, 0, 23, 19, INT32_MIN, 0, INT32_MAX,
                                   13},
                      TransferCase{"ExtremeSourceSize", 0, 0, 23, 19, 0, 0, INT32_MAX, INT32_MAX}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StretchTransferTest, WideRowsMatchThePixelByPixelDefinitionAtManyRatios) {
  const Surface src = Numbered(100, 3);
  // Widths just below, at and just above 100 sit around the one-to-one ratio, and the others
  // shrink or enlarge by uneven amounts. Each is combined with source ranges that start left of
  // the picture, inside it, or run past its right edge.
  for (int dw : {41, 99, 100, 101, 150, 199, 257, 600})
    for (int sw : {17, 40, 97, 100})
      for (int sx : {-5, 0, 3, 60}) {
        // The widest stretch ends at 7 + 600 = 607, so background stays on both sides and a row
        // written too far would be seen. The 4 rows read source rows 0, 0, 1 and 2, so one of them
        // is repeated.
        Surface dst(620, 4, kBackground), expected(620, 4, kBackground);
        platform::StretchTransfer(dst, 7, 0, dw, 4, src, sx, 0, sw, 3);
        ReferenceStretch(expected, 7, 0, dw, 4, src, sx, 0, sw, 3);
        ASSERT_EQ(dst.pixels(), expected.pixels()) << dw << " " << sw << " " << sx;
      }
}

TEST(StretchTransferTest, WithinOneSurfaceReadsTheOriginalPixels) {
  Surface s = Numbered(16, 12);
  const Surface original = s;
  Surface expected = s;
  ReferenceStretch(expected, 0, 0, 16, 12, original, 4, 3, 8, 6);
  // The inner 8 x 6 part is enlarged over the whole surface, itself included. Source pixels are
  // overwritten along the way, so they have to be read or saved before that happens.
  platform::StretchTransfer(s, 0, 0, 16, 12, s, 4, 3, 8, 6);
  EXPECT_EQ(s.pixels(), expected.pixels());
}

// The vector stands for memory that belongs to someone else, and the callback counts how often the
// surface gives it back. That must happen exactly once, whether through detach or through the
// destructor.
TEST(Surface, AdoptedPixelsAreDrawnInPlaceAndLetGoOnce) {
  std::vector<uint32_t> memory(6, 5);
  int released = 0;
  {
    Surface s;
    s.adopt(memory.data(), 3, 2, [&] { ++released; });
    s.setPixel(1, 1, 9);
    // Pixel (1, 1) of a surface 3 wide is element 1 * 3 + 1 = 4, so the write went straight to the
    // adopted memory.
    EXPECT_EQ(memory[4], 9u);
    // A copy takes its own pixels, so drawing on it leaves the lender's memory alone.
    Surface copy = s;
    copy.setPixel(0, 0, 1);
    EXPECT_EQ(memory[0], 5u);
    EXPECT_TRUE(copy.ownsPixels());
    // Detaching keeps the picture, including the 9 drawn before, but moves it to the surface's own
    // pixels and releases the adopted memory at once. The later write to (2, 1) therefore no
    // longer reaches element 5.
    s.detach();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(s.pixels(), (std::vector<uint32_t>{5, 5, 5, 5, 9, 5}));
    s.setPixel(2, 1, 3);
    EXPECT_EQ(memory[5], 5u);
  }
  // The surface is destroyed at the end of the block, and the count stays at 1 because detach has
  // already released the memory.
  EXPECT_EQ(released, 1);
}

TEST(Surface, ScreenSizedMemoryUsedAgainTakesTheFillAskedFor) {
  // The earlier surface is gone before the next is made, so its memory, full of 0xFFFFFF, may be
  // handed out again. A fill of 0 is tested too, because memory that was used before cannot be
  // taken for zeroed.
  for (const uint32_t fill : {0u, 0x123456u}) {
    { Surface earlier(1024, 768, 0xFFFFFF); }
    const Surface s(1024, 768, fill);
    EXPECT_TRUE(std::all_of(s.pixels().begin(), s.pixels().end(),
                            [&](uint32_t p) { return p == fill; }))
        << fill;
  }
}

}  // namespace
