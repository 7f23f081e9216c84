/*
 * Checks a software model of the platform's device contexts and bitmaps: how handles are made,
 * selected, refused and freed, and what transfers leave in a surface. Plain tests build a Gdi of
 * their own, while the fixtures share one with an attached target surface and a memory context
 * holding a 16 by 12 bitmap. Transfers are compared with BlockTransfer or StretchTransfer run
 * directly on another surface. Later tests cover postponed stretches: one is recorded as pending,
 * keeps hold of its source image, and is carried out by Settle or by a use that depends on its
 * pixels.
 */
#include "platform/graphics/gdi.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/test_images.h"

namespace {

using platform::Gdi;
using platform::Surface;
using test_images::Numbered;

// A fresh memory context already has a surface, yet its one-pixel bitmap is left out of
// LiveBitmaps.
TEST(GdiTest, MemoryContextStartsWithTheOnePixelStockBitmap) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  ASSERT_NE(dc, 0);
  ASSERT_NE(gdi.SurfaceOf(dc), nullptr);
  EXPECT_EQ(gdi.SurfaceOf(dc)->width(), 1);
  EXPECT_EQ(gdi.SurfaceOf(dc)->height(), 1);
  EXPECT_EQ(gdi.LiveMemoryDCs(), 1u);
  EXPECT_EQ(gdi.LiveBitmaps(), 0u);
}

// Selection is an exchange: the returned handle is what the context held before, so the chain runs
// stock, a, b and back to stock. Callers need it to release their own bitmap before deleting it.
TEST(GdiTest, SelectObjectReturnsTheDisplacedBitmap) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  const platform::HBITMAP a = gdi.CreateBitmap(Numbered(3, 2));
  const platform::HBITMAP b = gdi.CreateBitmap(Numbered(5, 4));
  const platform::HGDIOBJ stock = gdi.SelectObject(dc, a);
  EXPECT_NE(stock, 0);
  EXPECT_EQ(gdi.SurfaceOf(dc), gdi.BitmapImage(a));
  EXPECT_EQ(gdi.SelectObject(dc, b), a);
  EXPECT_EQ(gdi.SelectObject(dc, stock), b);
  EXPECT_EQ(gdi.SurfaceOf(dc)->width(), 1);
}

TEST(GdiTest, ABitmapIsSelectedIntoOneContextAtATime) {
  Gdi gdi;
  const platform::HDC first = gdi.CreateCompatibleDC(0);
  const platform::HDC second = gdi.CreateCompatibleDC(first);
  const platform::HBITMAP bitmap = gdi.CreateBitmap(Numbered(3, 2));
  ASSERT_NE(gdi.SelectObject(first, bitmap), 0);
  // The refusal returns 0 and must leave the second context on its one-pixel bitmap.
  EXPECT_EQ(gdi.SelectObject(second, bitmap), 0);
  EXPECT_EQ(gdi.SurfaceOf(second)->width(), 1);
}

TEST(GdiTest, DeleteObjectRefusesASelectedBitmapAndFreesItAfterwards) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  const platform::HBITMAP bitmap = gdi.CreateBitmap(Numbered(3, 2));
  const platform::HGDIOBJ stock = gdi.SelectObject(dc, bitmap);
  // Deleting a selected bitmap returns 0 and changes nothing. Selecting the stock bitmap back
  // releases it, after which the same call succeeds.
  EXPECT_EQ(gdi.DeleteObject(bitmap), 0);
  EXPECT_EQ(gdi.LiveBitmaps(), 1u);
  gdi.SelectObject(dc, stock);
  EXPECT_NE(gdi.DeleteObject(bitmap), 0);
  EXPECT_EQ(gdi.LiveBitmaps(), 0u);
  EXPECT_EQ(gdi.DeleteObject(bitmap), 0);
  EXPECT_EQ(gdi.SelectObject(dc, bitmap), 0);
}

TEST(GdiTest, DeleteDCLeavesTheSelectedBitmapAlive) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  const platform::HBITMAP bitmap = gdi.CreateBitmap(Numbered(3, 2));
  gdi.SelectObject(dc, bitmap);
  // Deleting the context ends the selection but not the bitmap. The later DeleteObject succeeds
  // without another SelectObject, since no context holds the bitmap now.
  EXPECT_NE(gdi.DeleteDC(dc), 0);
  EXPECT_EQ(gdi.LiveMemoryDCs(), 0u);
  EXPECT_EQ(gdi.SurfaceOf(dc), nullptr);
  ASSERT_NE(gdi.BitmapImage(bitmap), nullptr);
  EXPECT_EQ(gdi.BitmapImage(bitmap)->pixels(), Numbered(3, 2).pixels());
  EXPECT_NE(gdi.DeleteObject(bitmap), 0);
  EXPECT_EQ(gdi.DeleteDC(dc), 0);
}

TEST(GdiTest, DeletingTheStockBitmapIsHarmless) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  const platform::HBITMAP bitmap = gdi.CreateBitmap(Numbered(3, 2));
  const platform::HGDIOBJ stock = gdi.SelectObject(dc, bitmap);
  // Success is reported although the stock bitmap stays in service: a new context still starts on
  // it, and the old handle can still be selected.
  EXPECT_NE(gdi.DeleteObject(stock), 0);
  const platform::HDC other = gdi.CreateCompatibleDC(0);
  EXPECT_EQ(gdi.SurfaceOf(other)->width(), 1);
  EXPECT_EQ(gdi.SelectObject(dc, stock), bitmap);
}

TEST(GdiTest, GetObjectDescribesTheBitmap) {
  Gdi gdi;
  const platform::HBITMAP bitmap = gdi.CreateBitmap(Numbered(7, 5));
  platform::BITMAP record;
  // Set to a nonzero value first, so the 0 expected below shows that GetObjectA writes this field.
  record.bmBits = 99;
  EXPECT_EQ(gdi.GetObjectA(bitmap, sizeof(record), &record), 24);
  EXPECT_EQ(record.bmType, 0);
  EXPECT_EQ(record.bmWidth, 7);
  EXPECT_EQ(record.bmHeight, 5);
  EXPECT_EQ(record.bmWidthBytes, 28);
  EXPECT_EQ(record.bmPlanes, 1);
  EXPECT_EQ(record.bmBitsPixel, 32);
  EXPECT_EQ(record.bmBits, 0);
  // A null buffer asks just for the record's size, 24. A buffer of 20 bytes is too small and
  // yields 0.
  EXPECT_EQ(gdi.GetObjectA(bitmap, 0, nullptr), 24);
  EXPECT_EQ(gdi.GetObjectA(bitmap, 20, &record), 0);
  EXPECT_EQ(gdi.GetObjectA(0x7FFF, sizeof(record), &record), 0);
}

TEST(GdiTest, UnknownHandlesFail) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  EXPECT_EQ(gdi.CreateCompatibleDC(0x7FFF), 0);
  EXPECT_EQ(gdi.SelectObject(0x7FFF, gdi.CreateBitmap(Numbered(1, 1))), 0);
  EXPECT_EQ(gdi.SelectObject(dc, 0x7FFF), 0);
  // A context handle is known but of the wrong kind, so it is refused as a bitmap here and by
  // DeleteObject below.
  EXPECT_EQ(gdi.SelectObject(dc, dc), 0);
  EXPECT_EQ(gdi.DeleteObject(dc), 0);
  EXPECT_EQ(gdi.SetStretchBltMode(0x7FFF, platform::COLORONCOLOR), 0);
  EXPECT_EQ(gdi.BitBlt(dc, 0, 0, 1, 1, 0x7FFF, 0, 0, platform::SRCCOPY), 0);
  EXPECT_EQ(gdi.AttachSurfaceDC(nullptr), 0);
}

TEST(GdiTest, SetStretchBltModeReturnsThePreviousMode) {
  Gdi gdi;
  const platform::HDC dc = gdi.CreateCompatibleDC(0);
  // A new context begins in mode 1, and an accepted change hands back the mode it replaced. Mode 9
  // is not accepted, so the answer is 0.
  EXPECT_EQ(gdi.SetStretchBltMode(dc, platform::COLORONCOLOR), 1);
  EXPECT_EQ(gdi.SetStretchBltMode(dc, 2), platform::COLORONCOLOR);
  EXPECT_EQ(gdi.SetStretchBltMode(dc, 9), 0);
}

class GdiTransferTest : public ::testing::Test {
 protected:
  GdiTransferTest() {
    gdi.SelectObject(source, gdi.CreateBitmap(Numbered(16, 12)));
  }
  // Declaration order matters here: `gdi` and `target` must exist before AttachSurfaceDC takes the
  // surface's address, and `source` is created from `targetDc`. The constructor body runs after
  // all four and puts the bitmap into `source`.
  Gdi gdi;
  Surface target{20, 10, 0xABCDEF};
  platform::HDC targetDc = gdi.AttachSurfaceDC(&target);
  platform::HDC source = gdi.CreateCompatibleDC(targetDc);
};

TEST_F(GdiTransferTest, BitBltCopiesIntoTheAttachedSurface) {
  Surface expected = target;
  // Source pixel (3, 4) lands on (2, 1), and the 8 by 6 block fits inside both surfaces. Starting
  // from a copy of `target` keeps its fill colour in the comparison, which also catches writes
  // outside the block.
  platform::BlockTransfer(expected, 2, 1, 8, 6, *gdi.SurfaceOf(source), 3, 4);
  EXPECT_NE(gdi.BitBlt(targetDc, 2, 1, 8, 6, source, 3, 4, platform::SRCCOPY), 0);
  EXPECT_EQ(target.pixels(), expected.pixels());
}

TEST_F(GdiTransferTest, StretchBltStretchesByNearestNeighbour) {
  Surface expected = target;
  platform::StretchTransfer(expected, 0, 0, 20, 10, *gdi.SurfaceOf(source), 4, 2, 5, 7);
  gdi.SetStretchBltMode(targetDc, platform::COLORONCOLOR);
  EXPECT_NE(gdi.StretchBlt(targetDc, 0, 0, 20, 10, source, 4, 2, 5, 7, platform::SRCCOPY), 0);
  EXPECT_EQ(target.pixels(), expected.pixels());
}

TEST_F(GdiTransferTest, OnlySourceCopyIsOffered) {
  const Surface before = target;
  // A raster operation other than source copy. Both transfers must refuse it, and StretchBlt must
  // also refuse a negative width, without touching a pixel of the target.
  constexpr uint32_t kSrcInvert = 0x00660046;
  EXPECT_EQ(gdi.BitBlt(targetDc, 0, 0, 5, 5, source, 0, 0, kSrcInvert), 0);
  EXPECT_EQ(gdi.StretchBlt(targetDc, 0, 0, 5, 5, source, 0, 0, 2, 2, kSrcInvert), 0);
  EXPECT_EQ(gdi.StretchBlt(targetDc, 5, 0, -5, 5, source, 0, 0, 2, 2, platform::SRCCOPY), 0);
  EXPECT_EQ(target.pixels(), before.pixels());
}

TEST_F(GdiTransferTest, SurfaceContextIsNotAMemoryContext) {
  EXPECT_EQ(gdi.LiveMemoryDCs(), 1u);
  // An attached surface can't be swapped for a bitmap or removed by DeleteDC; the count of 1 above
  // is `source` alone. DetachSurfaceDC is what ends this context.
  EXPECT_EQ(gdi.SelectObject(targetDc, gdi.CreateBitmap(Numbered(1, 1))), 0);
  EXPECT_EQ(gdi.DeleteDC(targetDc), 0);
  EXPECT_EQ(gdi.SurfaceOf(targetDc), &target);
  gdi.DetachSurfaceDC(targetDc);
  EXPECT_EQ(gdi.SurfaceOf(targetDc), nullptr);
}

// A surface whose stretches may wait, beside the transfer test's source.
class GdiWaitingStretchTest : public GdiTransferTest {
 public:
  using GdiTransferTest::gdi;
  using GdiTransferTest::source;
  using GdiTransferTest::targetDc;
  // Puts a bitmap with a known handle into `source` and deletes the one the base fixture left
  // there, which SelectObject has just displaced. The stretch covers all 20 by 10 pixels, so the
  // starting content of `expected` has no effect. Derived tests begin with this stretch pending.
  GdiWaitingStretchTest() {
    bitmap = gdi.CreateBitmap(Numbered(16, 12));
    gdi.DeleteObject(gdi.SelectObject(source, bitmap));
    expected = Surface(20, 10);
    platform::StretchTransfer(expected, 0, 0, 20, 10, *gdi.BitmapImage(Bitmap()), 4, 2, 5, 7);
    EXPECT_NE(gdi.StretchBlt(waitingDc, 0, 0, 20, 10, source, 4, 2, 5, 7, platform::SRCCOPY), 0);
  }
  platform::HBITMAP Bitmap() { return bitmap; }
  platform::HBITMAP bitmap = 0;
  Surface waiting{20, 10, 0x123456};
  platform::HDC waitingDc = gdi.AttachSurfaceDC(&waiting, platform::StretchTiming::WhenUsed);
  Surface expected;
};

TEST_F(GdiWaitingStretchTest, AStretchOverTheWholeSurfaceWaitsWithItsSource) {
  const platform::PendingStretch* pending = gdi.PendingStretchOf(waitingDc);
  ASSERT_NE(pending, nullptr);
  // The record refers to the bitmap's own image, not a copy. Until Settle runs, reading `waiting`
  // directly still gives its old fill.
  EXPECT_EQ(pending->image.get(), gdi.BitmapImage(Bitmap()));
  EXPECT_EQ(pending->source, (platform::PixelArea{4, 2, 5, 7}));
  EXPECT_EQ(waiting.pixels(), Surface(20, 10, 0x123456).pixels());
  gdi.Settle(waitingDc);
  EXPECT_EQ(gdi.PendingStretchOf(waitingDc), nullptr);
  EXPECT_EQ(waiting.pixels(), expected.pixels());
}

// Each case starts from a fresh waiting stretch.
struct WaitingUse {
  const char* name;
  // A plain function pointer, so the lambdas can't capture anything. They reach the fixture from
  // outside the class, which is why it makes its inherited members public.
  void (*run)(GdiWaitingStretchTest& t);
};

class GdiWaitingUseTest : public GdiWaitingStretchTest,
                          public ::testing::WithParamInterface<WaitingUse> {
};

// The use must leave no stretch pending and the surface must hold its result. Pixel (0, 0) is
// taken over from the actual surface, so the other 199 pixels are what is checked.
TEST_P(GdiWaitingUseTest, IsCarriedOutBeforeTheSurfaceOrItsSourceIsUsed) {
  GetParam().run(*this);
  EXPECT_EQ(gdi.PendingStretchOf(waitingDc), nullptr);
  Surface outside = expected;
  outside.setPixel(0, 0, waiting.pixel(0, 0));  // the pixel a partial drawing may change
  EXPECT_EQ(waiting.pixels(), outside.pixels());
}

INSTANTIATE_TEST_SUITE_P(
    Uses, GdiWaitingUseTest,
    ::testing::Values(
        WaitingUse{"ReadThroughSurfaceOf", [](GdiWaitingStretchTest& f) { f.gdi.SurfaceOf(f.waitingDc); }},
        WaitingUse{"CopiedFrom",
                   [](GdiWaitingStretchTest& f) {
                     f.gdi.BitBlt(f.targetDc, 0, 0, 20, 10, f.waitingDc, 0, 0, platform::SRCCOPY);
                   }},
        WaitingUse{"PartlyDrawnOver",
                   [](GdiWaitingStretchTest& f) {
                     // Covers one pixel of 200, so the stretch is still needed for the rest and
                     // has to run first, or it would overwrite this pixel.
                     f.gdi.BitBlt(f.waitingDc, 0, 0, 1, 1, f.targetDc, 0, 0, platform::SRCCOPY);
                   }},
        WaitingUse{"SourceDrawnInto",
                   [](GdiWaitingStretchTest& f) {
                     // Overwrites the whole source bitmap, so the stretch must pick up the old
                     // pixels beforehand.
                     f.gdi.BitBlt(f.source, 0, 0, 16, 12, f.targetDc, 0, 0, platform::SRCCOPY);
                   }},
        WaitingUse{"Detached", [](GdiWaitingStretchTest& f) { f.gdi.DetachSurfaceDC(f.waitingDc); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GdiWaitingStretchTest, ADeletedSourceLeavesItsPixelsToTheStretchThatWaits) {
  const size_t bitmaps = gdi.LiveBitmaps();
  // Runs from the inside out: a bitmap is created and selected, and the one it displaces is
  // deleted, so the count rises and falls by one. The pending record keeps the image alive after
  // its handle is gone.
  gdi.DeleteObject(gdi.SelectObject(source, gdi.CreateBitmap(Numbered(2, 2))));
  EXPECT_EQ(gdi.LiveBitmaps(), bitmaps);  // the deleted one is gone, its successor came
  EXPECT_EQ(gdi.BitmapImage(Bitmap()), nullptr);
  const platform::PendingStretch* pending = gdi.PendingStretchOf(waitingDc);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->image->pixels(), Numbered(16, 12).pixels());
  EXPECT_EQ(waiting.pixels(), Surface(20, 10, 0x123456).pixels());
  gdi.Settle(waitingDc);
  EXPECT_EQ(waiting.pixels(), expected.pixels());
}

TEST_F(GdiWaitingStretchTest, OnlyAStretchFromInsideABitmapOverTheWholeSurfaceWaits) {
  // Brings `waiting` up to date before the loop copies it as a reference. Each case breaks one
  // condition for waiting: 19 columns instead of 20, 21 columns, source columns 1 to 16 in a
  // bitmap that ends at 15, or a source row of -1. Such stretches must be drawn at once.
  gdi.Settle(waitingDc);
  const struct {
    const char* name;
    int32_t x, y, w, h, sx, sy, sw, sh;
  } cases[] = {
      {"part of the surface", 1, 0, 19, 10, 0, 0, 16, 12},
      {"past the surface", 0, 0, 21, 10, 0, 0, 16, 12},
      {"past the bitmap", 0, 0, 20, 10, 1, 0, 16, 12},
      {"before the bitmap", 0, 0, 20, 10, 0, -1, 16, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface reference = waiting;
    platform::StretchTransfer(reference, c.x, c.y, c.w, c.h, *gdi.SurfaceOf(source), c.sx, c.sy,
                              c.sw, c.sh);
    gdi.StretchBlt(waitingDc, c.x, c.y, c.w, c.h, source, c.sx, c.sy, c.sw, c.sh, platform::SRCCOPY);
    EXPECT_EQ(gdi.PendingStretchOf(waitingDc), nullptr);
    EXPECT_EQ(waiting.pixels(), reference.pixels());
  }
}

TEST_F(GdiWaitingStretchTest, TheSourcesContentNameChangesWithItsPixelsOnly) {
  const uint64_t first = gdi.PendingStretchOf(waitingDc)->content;
  gdi.StretchBlt(waitingDc, 0, 0, 20, 10, source, 0, 0, 16, 12, platform::SRCCOPY);
  EXPECT_EQ(gdi.PendingStretchOf(waitingDc)->content, first);  // read again, unchanged
  gdi.BitBlt(source, 0, 0, 1, 1, targetDc, 0, 0, platform::SRCCOPY);
  gdi.StretchBlt(waitingDc, 0, 0, 20, 10, source, 0, 0, 16, 12, platform::SRCCOPY);
  const uint64_t drawn = gdi.PendingStretchOf(waitingDc)->content;
  EXPECT_NE(drawn, first);
  // Same size and same numbers as the fixture's bitmap, yet the name must be new: it does not come
  // from comparing pixel values.
  gdi.SelectObject(source, gdi.CreateBitmap(Numbered(16, 12)));
  gdi.StretchBlt(waitingDc, 0, 0, 20, 10, source, 0, 0, 16, 12, platform::SRCCOPY);
  EXPECT_NE(gdi.PendingStretchOf(waitingDc)->content, drawn);  // another bitmap
  EXPECT_NE(gdi.PendingStretchOf(waitingDc)->content, first);
}

TEST(GdiTest, EveryGdiHasItsOwnSerial) {
  auto first = std::make_unique<Gdi>();
  const uint64_t serial = first->Serial();
  // The first Gdi is gone before the second is made, so a serial must not be handed out again once
  // its owner is destroyed.
  first.reset();
  Gdi second;
  EXPECT_NE(second.Serial(), serial);
}

}  // namespace
