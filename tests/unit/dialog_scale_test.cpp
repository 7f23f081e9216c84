/*
 * Checks the scaling from the 15 twips per pixel of the design to other resolutions, from single
 * lengths up to pictures, a cursor and the loaded skin. A last test covers the start folder of the
 * open-file dialog.
 */
#include "platform/dialog/dialog_scale.h"

#include <gtest/gtest.h>

#include "platform/dialog/dialog_open_file.h"
#include "settings_dialog/skin_pictures.h"

namespace {

using platform::Surface;

// A length becomes designPx * 15 / twipsPerPixel, and a half goes to the even neighbour: 13 at 10
// is 19.5 and gives 20, while 95 at 10 is 142.5 and gives 142.
TEST(DialogScale, LengthsGrowWithTheResolutionAsLayoutTwipsDo) {
  struct Case {
    int32_t designPx;
    float twipsPerPixel;
    int32_t px;
  } cases[] = {{13, 15, 13}, {13, 7.5f, 26}, {13, 10, 20}, {95, 10, 142}, {430, 14.4f, 448}, {22, 12, 28}};
  for (const Case& c : cases) EXPECT_EQ(platform::ScaledLength(c.designPx, c.twipsPerPixel), c.px) << c.twipsPerPixel;
}

TEST(DialogScale, APictureAtTwiceTheResolutionIsEachPixelDoubled) {
  Surface picture(2, 2);
  picture.setPixel(0, 0, 0x112233);
  picture.setPixel(1, 0, 0x445566);
  picture.setPixel(0, 1, 0x778899);
  picture.setPixel(1, 1, 0xAABBCC);
  const Surface same = platform::ScaledPicture(picture, 15, 15);
  EXPECT_EQ(same.pixels(), picture.pixels());
  const Surface twice = platform::ScaledPicture(picture, 7.5f, 7.5f);
  ASSERT_EQ(twice.width(), 4);
  ASSERT_EQ(twice.height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(twice.pixel(x, y), picture.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(DialogScale, ACursorKeepsItsHotSpotOnTheSamePixelOfItsPicture) {
  platform::CursorImage hand{Surface(32, 32), std::vector<uint8_t>(32 * 32, 0), {12, 1}};
  // Only the pixel under the hot spot, row 1 and column 12, is opaque, so its place can be
  // followed.
  hand.opaque[1 * 32 + 12] = 1;
  const platform::CursorImage twice = platform::ScaledCursor(hand, 7.5f, 7.5f);
  EXPECT_EQ(twice.image.width(), 64);
  EXPECT_EQ(twice.hotSpot, (platform::Point{24, 2}));
  ASSERT_EQ(twice.opaque.size(), 64u * 64u);
  // Source pixel (12, 1) covers columns 24 to 25 and rows 2 to 3; row 4 already comes from the
  // clear source row 2.
  EXPECT_EQ(twice.opaque[2 * 64 + 24], 1);
  EXPECT_EQ(twice.opaque[3 * 64 + 25], 1);
  EXPECT_EQ(twice.opaque[4 * 64 + 24], 0);
}

TEST(DialogScale, TheSkinGrowsWithTheScreen) {
  const settings_dialog::SkinPictures at96 = settings_dialog::LoadSkinPictures(15, 15);
  const settings_dialog::SkinPictures at192 = settings_dialog::LoadSkinPictures(7.5f, 7.5f);
  EXPECT_EQ(at96.radioSet->width(), 13);
  EXPECT_EQ(at192.radioSet->width(), 26);
  EXPECT_EQ(at192.buttonReleased->height(), 44);
  EXPECT_EQ(at192.backgroundTile.width(), 860);
  EXPECT_EQ(at192.handCursor->hotSpot, (platform::Point{24, 2}));
  // Halving with whole numbers leads (5, 7) back to (2, 3).
  EXPECT_EQ(at192.radioSet->pixel(5, 7), at96.radioSet->pixel(2, 3));
}

// Both kinds of slash separate. A file in the root keeps "/" as its folder, and a bare name has
// none.
TEST(OpenFileRecord, TheStartFolderIsTheFolderOfThePath) {
  struct Case {
    const char16_t* path;
    const char16_t* folder;
  } cases[] = {{u"/music/曲.mp3", u"/music"}, {u"/old.mp3", u"/"}, {u"C:\\BGM\\a.wav", u"C:\\BGM"},
               {u"a.wav", u""}, {u"", u""}};
  for (const Case& c : cases) EXPECT_EQ(platform::FolderOfPath(c.path), c.folder);
}

}  // namespace
