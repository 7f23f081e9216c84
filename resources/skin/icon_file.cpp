/*
 * Writes a one-image icon file front to back: directory, entry, bitmap header, palette, colour
 * rows and mask. The sizes are computed up front, since the entry precedes the data it describes.
 * `picture.pixels` must hold at least size x size indices.
 */
#include "resources/skin/icon_file.h"

namespace skin_tool {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> IconFile(const PalettePicture& picture, int size) {
  constexpr uint32_t kHeaderSize = 6 + 16;
  constexpr uint32_t kInfoSize = 40;
  const uint32_t side = static_cast<uint32_t>(size);
  const uint32_t maskRowBytes = (side + 31) / 32 * 4;
  // For size 32 this is 40 + 1024 + 1024 + 4 * 32 = 2216 bytes. The colour rows get no padding, so
  // the size must be a multiple of 4 to meet the bitmap format's row alignment.
  const uint32_t imageSize = kInfoSize + 256 * 4 + side * side + maskRowBytes * side;
  std::vector<uint8_t> out;
  // Icon directory with one 8-bit entry.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.push_back(static_cast<uint8_t>(side));
  out.push_back(static_cast<uint8_t>(side));
  out.push_back(0);  // 256 colours
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, imageSize);
  Put32(out, kHeaderSize);
  // The bitmap: its height counts the colour rows and the mask rows.
  Put32(out, kInfoSize);
  Put32(out, side);
  Put32(out, side * 2);
  Put16(out, 1);
  Put16(out, 8);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    // The header promises 256 colours, so a shorter palette is filled up with black.
    const std::array<uint8_t, 3> rgb = i < picture.palette.size() ? picture.palette[i] : std::array<uint8_t, 3>{};
    out.push_back(rgb[2]);
    out.push_back(rgb[1]);
    out.push_back(rgb[0]);
    out.push_back(0);
  }
  for (uint32_t y = side; y-- > 0;)
    for (uint32_t x = 0; x < side; ++x) out.push_back(picture.pixels[y * side + x]);
  out.insert(out.end(), static_cast<std::size_t>(maskRowBytes) * side, 0);  // all opaque
  return out;
}

}  // namespace skin_tool
