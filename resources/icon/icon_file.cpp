/*
 * Builds the icon container in memory: a directory, one entry per image, then the image bodies in
 * the same order. The bodies are made first, because an entry records its body's length and
 * offset. Numbers go out low byte first, whatever the host's byte order.
 */
#include "resources/icon/icon_file.h"

namespace icon_tool {
namespace {

constexpr uint32_t kDirectorySize = 6;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kInfoSize = 40;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> Bitmap(const IconImage& image) {
  const auto side = static_cast<uint32_t>(image.size);
  // Mask rows hold one bit per pixel, padded to four bytes: side 48 gives 79 / 32 * 4 = 8 bytes.
  const uint32_t maskRowBytes = (side + 31) / 32 * 4;
  std::vector<uint8_t> out;
  // Its height counts the colour rows and the mask rows.
  Put32(out, kInfoSize);
  Put32(out, side);
  Put32(out, side * 2);
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // Bitmap rows are stored bottom up, so y counts down; testing before the decrement ends the
  // unsigned loop after row 0.
  for (uint32_t y = side; y-- > 0;)
    out.insert(out.end(), image.bgra.begin() + y * side * 4, image.bgra.begin() + (y + 1) * side * 4);
  for (uint32_t y = side; y-- > 0;) {
    std::vector<uint8_t> row(maskRowBytes, 0);
    for (uint32_t x = 0; x < side; ++x)
      if (image.bgra[(y * side + x) * 4 + 3] == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> IconFile(const std::vector<IconImage>& images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const IconImage& image : images) bodies.push_back(image.png.empty() ? Bitmap(image) : image.png);
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icons
  Put16(out, static_cast<uint32_t>(images.size()));
  // With two images the first body starts at 6 + 2 * 16 = 38; if it is a 16-pixel bitmap of 1128
  // bytes, the second starts at 1166.
  uint32_t offset = kDirectorySize + kEntrySize * static_cast<uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<uint8_t>(images[i].size);  // 256 is written as 0
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const std::vector<uint8_t>& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace icon_tool
