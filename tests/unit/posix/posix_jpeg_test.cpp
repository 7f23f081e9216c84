/*
 * Checks JPEG encoding and decoding by sending pictures through both and measuring how far the
 * colours move, since a lossy format cannot return equal pixels. Colour pictures are gradients
 * encoded by EncodeJpeg; grayscale data is made with libjpeg directly, so the decoder also meets a
 * file with one channel. Damaged data must give an error and leave the caller's surface as it was.
 */
#include "platform/jpeg.h"

#include <gtest/gtest.h>

// jpeglib.h needs FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// Smooth gradients, which JPEG keeps well; each channel runs its own way, so
// a swapped channel shows.
Surface TestPicture(int32_t width, int32_t height) {
  Surface picture(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Dividing by width - 1 makes the last column reach 255: for a width of 48, 47 * 255 / 47.
      // Width and height must therefore be at least 2, or this divides by zero.
      const uint32_t r = static_cast<uint32_t>(x * 255 / (width - 1));
      const uint32_t g = static_cast<uint32_t>(y * 255 / (height - 1));
      // Blue falls from 255 at the top left to 0 at the bottom right, against the direction of red
      // and green.
      const uint32_t b = static_cast<uint32_t>(255 - (x + y) * 255 / (width + height - 2));
      picture.setPixel(x, y, (r << 16) | (g << 8) | b);
    }
  }
  return picture;
}

// Compares the three low bytes and ignores the top one: 0x102030 and 0x102530 differ by 5, in the
// middle channel.
int LargestChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// Averages the largest channel difference over the pixels of `a`, so `b` must have the same size.
// Callers check that first.
double MeanDifference(const Surface& a, const Surface& b) {
  double total = 0;
  for (int32_t y = 0; y < a.height(); ++y) {
    for (int32_t x = 0; x < a.width(); ++x) total += LargestChannelDifference(a.pixel(x, y), b.pixel(x, y));
  }
  return total / (static_cast<double>(a.width()) * a.height());
}

TEST(Jpeg, RoundTripKeepsTheSizeAndTheColours) {
  const Surface original = TestPicture(48, 32);
  struct Case {
    int quality;
    double meanTolerance;
  };
  const Case cases[] = {{95, 3.0}, {75, 5.0}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = EncodeJpeg(original, c.quality);
    // The size is asserted before the first two bytes are read; FF D8 is the marker that starts a
    // JPEG stream.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    Surface decoded;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), decoded, error)) << error;
    ASSERT_EQ(decoded.width(), 48);
    ASSERT_EQ(decoded.height(), 32);
    EXPECT_LT(MeanDifference(original, decoded), c.meanTolerance) << c.quality;
    // The top byte must stay zero, or whole pixels could not be compared as numbers.
    for (const uint32_t p : decoded.pixels()) EXPECT_EQ(p >> 24, 0u);
  }
}

TEST(Jpeg, HigherQualityGivesMoreBytes) {
  const Surface original = TestPicture(64, 64);
  EXPECT_LT(EncodeJpeg(original, 10).size(), EncodeJpeg(original, 95).size());
  // A quality above the range gives the same bytes as 100.
  EXPECT_EQ(EncodeJpeg(original, 500), EncodeJpeg(original, 100));
}

// A grayscale JPEG whose rows run from black to white.
std::vector<uint8_t> GrayscaleJpeg(JDIMENSION width, JDIMENSION height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // libjpeg reports errors through this handler, so it has to be set before jpeg_create_compress.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. The caller
  // has to free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so that is set first, and the quality is set
  // after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(width);
  for (JDIMENSION x = 0; x < width; ++x) row[x] = static_cast<JSAMPLE>(x * 255 / (width - 1));
  JSAMPROW rows[] = {row.data()};
  while (info.next_scanline < height) jpeg_write_scanlines(&info, rows, 1);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The pointer and the size are final after jpeg_finish_compress, and destroying the compressor
  // does not free the buffer, so it is copied and then freed here.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

TEST(Jpeg, DecodesGrayscaleIntoGreyPixels) {
  const std::vector<uint8_t> bytes = GrayscaleJpeg(64, 8);
  Surface decoded;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), decoded, error)) << error;
  ASSERT_EQ(decoded.width(), 64);
  ASSERT_EQ(decoded.height(), 8);
  for (int32_t x = 0; x < 64; ++x) {
    const uint32_t level = static_cast<uint32_t>(x * 255 / 63);
    const uint32_t p = decoded.pixel(x, 4);
    // Multiplying by 0x010101 repeats the low byte in the three channels, 0x50 giving 0x505050, so
    // this holds just for a grey with a zero top byte.
    EXPECT_EQ(p, (p & 0xFF) * 0x010101u) << x;
    EXPECT_LE(LargestChannelDifference(p, level * 0x010101u), 3) << x;
  }
}

TEST(Jpeg, RefusesBadData) {
  const std::vector<uint8_t> good = EncodeJpeg(TestPicture(32, 32), 90);
  const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 2);
  std::vector<uint8_t> corrupt = good;
  // Every seventh byte of the second half is overwritten, but the last two stay, so the stream
  // keeps its end marker and the damage lies within it.
  for (std::size_t i = corrupt.size() / 2; i < corrupt.size() - 2; i += 7) corrupt[i] = 0xFF;
  const std::vector<uint8_t>* cases[] = {&garbage, &truncated, &headerOnly, &corrupt};
  for (const auto* data : cases) {
    // A size and colour that none of the inputs has, so a surface touched by a failed decode is
    // noticed.
    Surface image(3, 3, 0x123456);
    std::string error;
    EXPECT_FALSE(DecodeJpeg(data->data(), data->size(), image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width(), 3) << "a failed decode leaves the surface alone";
    EXPECT_EQ(image.pixel(1, 1), 0x123456u);
  }
  Surface image;
  std::string error;
  EXPECT_FALSE(DecodeJpeg(nullptr, 0, image, error));
  EXPECT_FALSE(error.empty());
}

TEST(Jpeg, AnEmptySurfaceEncodesToNothing) { EXPECT_TRUE(EncodeJpeg(Surface(), 90).empty()); }

}  // namespace
}  // namespace platform
