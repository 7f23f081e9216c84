/*
 * Checks who owns a bitmap and where a picture box keeps its pixels. The picture tests count the
 * live bitmaps of a Gdi to see that a Picture frees its bitmap, hands it over on Release, and
 * leaves none behind when loading fails. The box tests draw into a PictureBox and compare its
 * image with the screen of a fake window. A box normally owns its pixels and copies them on
 * Refresh, but it can borrow the window's frame while it covers the window exactly.
 */
#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include "platform/graphics/bitmap_file.h"
#include "platform/failure.h"
#include "platform/fake/fake_windowing.h"
#include "platform/dialog/picture_box.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/test_images.h"

namespace {

using platform::Gdi;
using platform::Surface;
using test_images::Numbered;

TEST(PictureTest, OwnsItsBitmapForItsLifetime) {
  Gdi gdi;
  {
    platform::Picture picture(gdi, Numbered(4, 3));
    EXPECT_EQ(gdi.LiveBitmaps(), 1u);
    EXPECT_EQ(picture.Image().pixels(), Numbered(4, 3).pixels());
  }
  EXPECT_EQ(gdi.LiveBitmaps(), 0u);
}

// After Release the Picture is empty and its destructor leaves the bitmap alone. The caller then
// owns the handle and has to delete it.
TEST(PictureTest, ReleaseHandsTheBitmapOver) {
  Gdi gdi;
  platform::HBITMAP bitmap = 0;
  {
    platform::Picture picture(gdi, Numbered(4, 3));
    bitmap = picture.Release();
    EXPECT_EQ(picture.Handle(), 0);
    EXPECT_TRUE(picture.Image().empty());
  }
  EXPECT_EQ(gdi.LiveBitmaps(), 1u);
  EXPECT_NE(gdi.DeleteObject(bitmap), 0);
}

TEST(PictureTest, LoadPictureReadsABitmapFile) {
  testing_support::TempFolder folder;
  ASSERT_TRUE(platform::SaveBitmapFile(Numbered(9, 5), folder / "p.bmp"));
  Gdi gdi;
  const auto picture = platform::LoadPicture(gdi, folder / "p.bmp");
  EXPECT_EQ(picture->Image().pixels(), Numbered(9, 5).pixels());
}

TEST(PictureTest, LoadPictureNamesTheFileAndTheFault) {
  testing_support::TempFolder folder;
  Gdi gdi;
  try {
    platform::LoadPicture(gdi, folder / "missing.bmp");
    // Reached only when LoadPicture throws nothing.
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find("missing.bmp"), std::string::npos) << message;
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
  }
  EXPECT_EQ(gdi.LiveBitmaps(), 0u);
}

// The order of the members matters: fake refers to the window created just before it, and box is
// destroyed before the gdi it was built with.
class PictureBoxTest : public ::testing::Test {
 protected:
  platform::fake::FakeWindowing windowing;
  Gdi gdi;
  std::unique_ptr<platform::SurfaceWindow> window =
      windowing.CreateSurfaceWindow({u"box test", platform::WindowKind::Saver, 0}, {});
  platform::fake::FakeSurfaceWindow& fake = *windowing.LastWindow();
  platform::PictureBox box{gdi, platform::RGB(0, 0, 255)};
};

TEST_F(PictureBoxTest, NewSizeAndClsFillWithTheBackColour) {
  box.SetSize(6, 4);
  EXPECT_EQ(box.ScaleWidth(), 6);
  EXPECT_EQ(box.ScaleHeight(), 4);
  // 24 is 6 times 4 pixels. Blue sits in the low byte of a pixel, so RGB(0, 0, 255) reads back as
  // 0x0000FF.
  EXPECT_EQ(box.Image().pixels(), std::vector<uint32_t>(24, 0x0000FF));
  box.Image().setPixel(1, 1, 7);
  box.Cls();
  EXPECT_EQ(box.Image().pixels(), std::vector<uint32_t>(24, 0x0000FF));
}

// Blits through the box's device context, which must draw on the same pixels that Image returns.
TEST_F(PictureBoxTest, DrawingThroughTheContextChangesThePersistentImage) {
  box.SetSize(6, 4);
  Surface picture = Numbered(6, 4);
  const platform::HDC source = gdi.CreateCompatibleDC(box.hDC());
  gdi.SelectObject(source, gdi.CreateBitmap(picture));
  gdi.BitBlt(box.hDC(), 0, 0, 6, 4, source, 0, 0, platform::SRCCOPY);
  EXPECT_EQ(box.Image().pixels(), picture.pixels());
}

TEST_F(PictureBoxTest, RefreshPresentsOnlyWhenShownOnAWindow) {
  fake.SetBounds(0, 0, 10, 8);
  box.SetSize(3, 2);
  box.Image() = Numbered(3, 2);
  box.Refresh();
  // Without ShowOn the box has no window, so Refresh presents nothing.
  EXPECT_EQ(fake.PresentCount(), 0);

  box.ShowOn(window.get());
  box.Move(4, 5);
  box.Refresh();
  EXPECT_EQ(fake.PresentCount(), 1);
  EXPECT_EQ(fake.Screen().pixel(4, 5), Numbered(3, 2).pixel(0, 0));
  // The last pixel of the 3 by 2 box, (2, 1), lands at (4 + 2, 5 + 1) on the screen.
  EXPECT_EQ(fake.Screen().pixel(6, 6), Numbered(3, 2).pixel(2, 1));
  EXPECT_EQ(box.Image().pixels(), Numbered(3, 2).pixels());
}

TEST_F(PictureBoxTest, AShownBoxOfTheWindowsSizeDrawsStraightIntoTheWindowsFrame) {
  // Lets the fake window lend its frame; the loan also needs a box at the origin with exactly the
  // window's size.
  windowing.lendFrames = true;
  fake.SetBounds(0, 0, 6, 4);
  box.ShowOn(window.get());
  box.SetSize(6, 4);
  EXPECT_FALSE(box.Image().ownsPixels());
  // The back colour is on the screen before any Refresh, because the box fills the window's own
  // frame.
  EXPECT_EQ(fake.Screen().pixels(), std::vector<uint32_t>(24, 0x0000FF));
  box.Image().setPixel(2, 1, 7);
  box.Refresh();
  EXPECT_EQ(fake.PresentCount(), 1);
  EXPECT_EQ(fake.Screen().pixel(2, 1), 7u);

  // A new window size ends the loan; the box keeps its pixels.
  fake.SetBounds(0, 0, 8, 5);
  EXPECT_TRUE(box.Image().ownsPixels());
  EXPECT_EQ(box.Image().pixel(2, 1), 7u);
  box.SetSize(8, 5);
  // The size matches the window again, so a new loan starts.
  EXPECT_FALSE(box.Image().ownsPixels());
  box.Image().setPixel(0, 0, 9);
  // So does a move away from the window's origin.
  box.Move(1, 1);
  EXPECT_TRUE(box.Image().ownsPixels());
  EXPECT_EQ(box.Image().pixel(0, 0), 9u);
  box.Move(0, 0);
  box.SetSize(3, 2);  // smaller than the window
  EXPECT_TRUE(box.Image().ownsPixels());
}

}  // namespace
