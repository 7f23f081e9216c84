/*
 * Checks that a picture object ties a bitmap to a memory context, and who releases which of the
 * two. The tests compare the Gdi's counts of live contexts and bitmaps after a step, so a leak or
 * an early release shows as a wrong number. Two tests hand over a bitmap they created; the loading
 * tests write small files into the test program's folder and load them into the picture object
 * that belongs to that program's Gdi.
 */
#include "saver/cls_picture.h"

#include <gtest/gtest.h>

#include "platform/graphics/bitmap_file.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/dialog/picture_box.h"
#include "temp_folder.h"
#include "test_images.h"
#include "test_program.h"

namespace {

using test_images::Numbered;

TEST(ClsPictureTest, GetImageDCSelectsTheBitmapAndCopiesItsRecord) {
  platform::Gdi gdi;
  const platform::HBITMAP image = gdi.CreateBitmap(Numbered(7, 5));
  saver::clsPicture picture(gdi);
  picture.GetImageDC(0, image);
  ASSERT_NE(picture.hDC, 0);
  // Compares addresses, so an equal copy of the pixels would not pass.
  EXPECT_EQ(gdi.SurfaceOf(picture.hDC), gdi.BitmapImage(image));
  EXPECT_EQ(picture.bmType, 0);
  EXPECT_EQ(picture.bmWidth, 7);
  EXPECT_EQ(picture.bmHeight, 5);
  // 7 pixels of 32 bits each: 7 * 4 = 28 bytes a row.
  EXPECT_EQ(picture.bmWidthBytes, 28);
  EXPECT_EQ(picture.bmPlanes, 1);
  EXPECT_EQ(picture.bmBitsPixel, 32);
  EXPECT_EQ(picture.bmBits, 0);
  EXPECT_EQ(gdi.LiveMemoryDCs(), 1u);
  EXPECT_EQ(gdi.LiveBitmaps(), 1u);
}

TEST(ClsPictureTest, ClearMemoryDeletesTheContextButNotTheBitmap) {
  platform::Gdi gdi;
  const platform::HBITMAP image = gdi.CreateBitmap(Numbered(2, 2));
  saver::clsPicture picture(gdi);
  picture.GetImageDC(0, image);
  picture.ClearMemory();
  EXPECT_EQ(picture.hDC, 0);
  EXPECT_EQ(gdi.LiveMemoryDCs(), 0u);
  EXPECT_EQ(gdi.LiveBitmaps(), 1u);
  // A nonzero result shows the handle outlived the context and was still the test's to delete.
  EXPECT_NE(gdi.DeleteObject(image), 0);
}

class LoadPictureToDCTest : public ::testing::Test {
 protected:
  std::u16string Save(const platform::Surface& image, const std::string& name) {
    const std::filesystem::path path = p.Folder() / name;
    EXPECT_TRUE(platform::SaveBitmapFile(image, path));
    return platform::FromFsPath(path);
  }
  const platform::Surface* Held() { return p.gdi.SurfaceOf(saver::OffscreenPicture(p.gdi).hDC); }

  // Must stay declared before the display, which is built on its Gdi and destroyed first.
  TestProgram p;
  platform::PictureBox display{p.gdi, 0};
};

TEST_F(LoadPictureToDCTest, TwoCyclesLeaveOneContextAndOnePictureBitmap) {
  saver::LoadPictureToDC(p.sys, display.hDC(), Save(Numbered(6, 4), "a.bmp"));
  saver::LoadPictureToDC(p.sys, display.hDC(), Save(Numbered(5, 3), "b.bmp"));
  // Both counts stay at one only if the second load releases what the first one made.
  EXPECT_EQ(p.gdi.LiveMemoryDCs(), 1u);
  EXPECT_EQ(p.gdi.LiveBitmaps(), 1u);
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(Held()->pixels(), Numbered(5, 3).pixels());
  EXPECT_EQ(saver::OffscreenPicture(p.gdi).bmWidth, 5);
}

TEST_F(LoadPictureToDCTest, AMissingFileFailsAndReleasesThePreviousPicture) {
  saver::LoadPictureToDC(p.sys, display.hDC(), Save(Numbered(6, 4), "a.bmp"));
  EXPECT_THROW(saver::LoadPictureToDC(p.sys, display.hDC(),
                                        platform::FromFsPath(p.Folder() / "none.bmp")),
               platform::Failure);
  EXPECT_EQ(saver::OffscreenPicture(p.gdi).hDC, 0);
  EXPECT_EQ(p.gdi.LiveMemoryDCs(), 0u);
  EXPECT_EQ(p.gdi.LiveBitmaps(), 0u);
  // A failed load must leave the shared object usable for the next one.
  saver::LoadPictureToDC(p.sys, display.hDC(), Save(Numbered(2, 2), "c.bmp"));
  EXPECT_EQ(p.gdi.LiveMemoryDCs(), 1u);
  EXPECT_EQ(p.gdi.LiveBitmaps(), 1u);
}

TEST_F(LoadPictureToDCTest, ABrokenFileFails) {
  // The file exists and starts with a bitmap's "BM", so the failure has to come from its contents.
  testing_support::WriteBytes(p.Folder() / "bad.bmp", "BM not really");
  EXPECT_THROW(saver::LoadPictureToDC(p.sys, display.hDC(),
                                        platform::FromFsPath(p.Folder() / "bad.bmp")),
               platform::Failure);
  EXPECT_EQ(p.gdi.LiveBitmaps(), 0u);
}

TEST(OffscreenPictureTest, IsOneObjectPerPlatform) {
  TestProgram first;
  saver::clsPicture& picture = saver::OffscreenPicture(first.gdi);
  EXPECT_EQ(&saver::OffscreenPicture(first.gdi), &picture);
  // A nonzero handle marks the first object; a shared one would show it below instead of 0.
  picture.hDC = first.gdi.CreateCompatibleDC(0);

  TestProgram second;
  EXPECT_EQ(saver::OffscreenPicture(second.gdi).hDC, 0);
}

}  // namespace
