/*
 * Checks saving and loading of Windows bitmap files against a second, independent writer in this
 * file. MakeBitmap builds the expected bytes: saved files are compared with them, and the loader
 * is fed its output in several layouts. The malformed cases start from one good file, damage it in
 * a single respect and expect a refusal with a fitting message. Each test works on one path inside
 * its own temporary folder.
 */
#include "platform/graphics/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/unit/temp_folder.h"
#include "tests/unit/test_images.h"

namespace {

using platform::Surface;
using test_images::Numbered;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Stores little-endian, as bitmap files require, so 24 becomes 18 00 in hex. It overwrites bytes
// in place, so the string must already reach past them.
void PutU16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}
void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
uint32_t GetU32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down. The cast to uint8_t matters where char is signed: a byte of
  // FF would otherwise widen to FFFFFFFF and overwrite the bytes gathered so far.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

// A bitmap file written independently of the code under test. `headerSize` 40
// is the classic info header; larger ones add zero bytes after it.
std::string MakeBitmap(const Surface& image, uint16_t bitsPerPixel, bool topDown,
                       uint32_t headerSize = 40) {
  const size_t bytesPerPixel = bitsPerPixel / 8;
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and become (9 + 3)
  // / 4 * 4 = 12. At 32 bits no padding ever arises.
  const size_t rowBytes = (image.width() * bytesPerPixel + 3) / 4 * 4;
  const size_t offset = 14 + headerSize;
  // Starting from zeros fills in the row padding and the fields not written below, such as the
  // compression field at 30, where 0 means uncompressed.
  std::string b(offset + rowBytes * image.height(), '\0');
  b[0] = 'B';
  b[1] = 'M';
  // Offsets from the start of the file: 2 file size, 10 start of the pixels, 14 header size, 18
  // width, 22 height, 26 planes, 28 bits per pixel, 34 size of the pixel data. The malformed cases
  // further down overwrite these same places.
  PutU32(b, 2, static_cast<uint32_t>(b.size()));
  PutU32(b, 10, static_cast<uint32_t>(offset));
  PutU32(b, 14, headerSize);
  PutU32(b, 18, static_cast<uint32_t>(image.width()));
  // A negative height marks rows stored from the top, so 4 rows are written as -4, or FFFFFFFC.
  PutU32(b, 22, static_cast<uint32_t>(topDown ? -image.height() : image.height()));
  PutU16(b, 26, 1);
  PutU16(b, 28, bitsPerPixel);
  PutU32(b, 34, static_cast<uint32_t>(rowBytes * image.height()));
  for (int32_t y = 0; y < image.height(); ++y) {
    // In a bottom-up file the last row comes first: with 4 rows, image row 0 lands in stored row
    // 3.
    const int32_t stored = topDown ? y : image.height() - 1 - y;
    for (int32_t x = 0; x < image.width(); ++x) {
      const uint32_t p = image.pixel(x, y);
      const size_t at = offset + stored * rowBytes + x * bytesPerPixel;
      // The low byte of a pixel goes first, which gives the file's order of blue, green, red.
      b[at] = static_cast<char>(p);
      b[at + 1] = static_cast<char>(p >> 8);
      b[at + 2] = static_cast<char>(p >> 16);
      if (bytesPerPixel == 4) b[at + 3] = static_cast<char>(0x7F);  // ignored alpha
    }
  }
  return b;
}

class BitmapFileTest : public ::testing::Test {
 protected:
  // Must stay declared before the path below, whose initializer uses it; members are initialized
  // in the order of declaration.
  TempFolder folder;
  std::filesystem::path file = folder / "image.bmp";
};

TEST_F(BitmapFileTest, RoundTripKeepsEveryPixelAtEveryRowPadding) {
  // Together these widths give each possible padding: 4 needs none, 1 needs one byte, 2 needs two
  // and 3 needs three.
  for (int32_t width : {1, 2, 3, 4, 5, 7, 33}) {
    const Surface image = Numbered(width, 3);
    ASSERT_TRUE(platform::SaveBitmapFile(image, file)) << "width " << width;
    const size_t rowBytes = (width * 3 + 3) / 4 * 4;
    // The two headers take 14 + 40 = 54 bytes, followed by three padded rows.
    EXPECT_EQ(std::filesystem::file_size(file), 54 + rowBytes * 3) << "width " << width;
    Surface loaded;
    std::string error;
    ASSERT_TRUE(platform::LoadBitmapFile(file, loaded, error)) << error;
    EXPECT_EQ(loaded.width(), width);
    EXPECT_EQ(loaded.height(), 3);
    EXPECT_EQ(loaded.pixels(), image.pixels()) << "width " << width;
  }
}

TEST_F(BitmapFileTest, SavesA24BitBottomUpFileWithZeroPadding) {
  const Surface image = Numbered(3, 2);
  ASSERT_TRUE(platform::SaveBitmapFile(image, file));
  const std::string b = ReadBytes(file);
  EXPECT_EQ(b, MakeBitmap(image, 24, /*topDown=*/false));
  EXPECT_EQ(GetU32(b, 34), 12u * 2);  // two rows of 9 bytes padded to 12
}

TEST_F(BitmapFileTest, SaveReplacesAnExistingFile) {
  // Much longer than the new file of 54 + 4 * 12 = 102 bytes, so a save that overwrote without
  // shortening the file would leave a tail and fail the comparison.
  WriteBytes(file, std::string(5000, 'x'));
  const Surface image = Numbered(4, 4);
  ASSERT_TRUE(platform::SaveBitmapFile(image, file));
  EXPECT_EQ(ReadBytes(file), MakeBitmap(image, 24, false));
}

TEST_F(BitmapFileTest, SaveFailsForAMissingFolderAndAnEmptyImage) {
  EXPECT_FALSE(platform::SaveBitmapFile(Numbered(2, 2), folder / "missing" / "image.bmp"));
  EXPECT_FALSE(platform::SaveBitmapFile(Surface(), file));
  // A refused save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

struct LayoutCase {
  const char* name;
  uint16_t bitsPerPixel;
  bool topDown;
  uint32_t headerSize;
};

class BitmapLayoutTest : public BitmapFileTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BitmapLayoutTest, LoadsEverySupportedLayout) {
  const LayoutCase& c = GetParam();
  // Five pixels at 24 bits take 15 bytes and need one of padding, so a loader that ignores the
  // padding would shift every row after the first.
  const Surface image = Numbered(5, 4);
  WriteBytes(file, MakeBitmap(image, c.bitsPerPixel, c.topDown, c.headerSize));
  Surface loaded;
  std::string error;
  ASSERT_TRUE(platform::LoadBitmapFile(file, loaded, error)) << error;
  EXPECT_EQ(loaded.pixels(), image.pixels());
}

// The function at the end turns each case's name into the suffix of its test name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, BitmapLayoutTest,
                         ::testing::Values(LayoutCase{"BottomUp24", 24, false, 40},
                                           LayoutCase{"TopDown24", 24, true, 40},
                                           LayoutCase{"BottomUp32", 32, false, 40},
                                           LayoutCase{"TopDown32", 32, true, 40},
                                           LayoutCase{"Version5Header", 24, false, 124}),
                         [](const auto& param) { return std::string(param.param.name); });

// The damage edits the bytes of a good file in place. The message part is only searched for within
// the error, so the rest of the wording may change without breaking a test.
struct MalformedCase {
  const char* name;
  std::function<void(std::string&)> damage;
  const char* messagePart;
};

class MalformedBitmapTest : public BitmapFileTest,
                            public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedBitmapTest, IsRefusedWithAMessageAndLeavesTheImage) {
  const MalformedCase& c = GetParam();
  // Five by three pixels at 24 bits make 54 + 3 * 16 = 102 bytes. The damages are measured against
  // that: moving the pixels to offset 58 would need 106 bytes, and a size field of 1000 claims far
  // more than is there.
  std::string bytes = MakeBitmap(Numbered(5, 3), 24, false);
  c.damage(bytes);
  WriteBytes(file, bytes);
  // Filled with a known colour beforehand, so that a loader which resizes or writes the image
  // before it has finished checking is caught at the end.
  Surface loaded(2, 2, 0x123456);
  std::string error;
  EXPECT_FALSE(platform::LoadBitmapFile(file, loaded, error));
  EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
  EXPECT_EQ(loaded.pixels(), std::vector<uint32_t>(4, 0x123456));
}

// Each case breaks one thing, so its message shows which check refused the file. The height
// 80000000 is the one negative value whose sign cannot be turned in 32 bits, so it must be refused
// before it is negated.
INSTANTIATE_TEST_SUITE_P(
    Damages, MalformedBitmapTest,
    ::testing::Values(
        MalformedCase{"Empty", [](std::string& b) { b.clear(); }, "too short"},
        MalformedCase{"HeaderCut", [](std::string& b) { b.resize(40); }, "too short"},
        MalformedCase{"NoSignature", [](std::string& b) { b[0] = 'P'; }, "not a Windows bitmap"},
        MalformedCase{"FileSizeFieldTooLarge", [](std::string& b) { PutU32(b, 2, 1000); },
                      "truncated"},
        MalformedCase{"CoreHeader", [](std::string& b) { PutU32(b, 14, 12); }, "header"},
        MalformedCase{"HeaderBeyondFile", [](std::string& b) { PutU32(b, 14, 0x7FFFFFF0); },
                      "header"},
        MalformedCase{"ZeroWidth", [](std::string& b) { PutU32(b, 18, 0); }, "size"},
        MalformedCase{"NegativeWidth", [](std::string& b) { PutU32(b, 18, -5); }, "size"},
        MalformedCase{"ZeroHeight", [](std::string& b) { PutU32(b, 22, 0); }, "size"},
        MalformedCase{"MostNegativeHeight", [](std::string& b) { PutU32(b, 22, 0x80000000); },
                      "size"},
        MalformedCase{"HugeWidth", [](std::string& b) { PutU32(b, 18, 0x7FFFFFFF); }, "size"},
        MalformedCase{"OverflowingArea",
                      [](std::string& b) {
                        // A row takes 65536 * 3 = 196608 bytes, and 65536 such rows make exactly
                        // three times 2^32. In 32 bits that product is 0 and would seem to fit any
                        // file, so the expected "truncated" needs a wider calculation.
                        PutU32(b, 18, 65536);
                        PutU32(b, 22, 65536);
                      },
                      "truncated"},
        MalformedCase{"TwoPlanes", [](std::string& b) { PutU16(b, 26, 2); }, "planes"},
        MalformedCase{"EightBits", [](std::string& b) { PutU16(b, 28, 8); }, "8 bits per pixel"},
        MalformedCase{"SixteenBits", [](std::string& b) { PutU16(b, 28, 16); }, "16 bits"},
        MalformedCase{"RunLength", [](std::string& b) { PutU32(b, 30, 1); }, "compressed"},
        MalformedCase{"BitFields", [](std::string& b) { PutU32(b, 30, 3); }, "compressed"},
        MalformedCase{"OffsetBeyondFile", [](std::string& b) { PutU32(b, 10, 0xFFFFFFF0); },
                      "offset"},
        MalformedCase{"OffsetInsideHeader", [](std::string& b) { PutU32(b, 10, 20); }, "offset"},
        MalformedCase{"PixelsCut", [](std::string& b) { b.pop_back(); }, "truncated"},
        MalformedCase{"PixelsShiftedOut", [](std::string& b) { PutU32(b, 10, 58); },
                      "truncated"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BitmapFileTest, MissingFileAndFolderAreRefusedWithAMessage) {
  Surface loaded;
  std::string error;
  EXPECT_FALSE(platform::LoadBitmapFile(folder / "none.bmp", loaded, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  // The folder exists but is no file, so it must get a different message from the missing path
  // above.
  EXPECT_FALSE(platform::LoadBitmapFile(folder.path(), loaded, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
