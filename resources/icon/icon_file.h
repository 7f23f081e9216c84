#pragma once
// A Windows icon file (.ico) of several sizes of one picture, for the program's
// icon resource.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace icon_tool {

struct IconImage {
  int size = 0;                // width and height in pixels, 1 to 256
  std::vector<uint8_t> bgra;   // size x size pixels, blue, green, red, alpha; rows top to bottom
  std::vector<uint8_t> png;    // when not empty, stored as it is in place of the pixels
};

// Pictures without PNG bytes become 32-bit bitmaps with their alpha channel and
// a mask of the pixels that are not fully transparent.
std::vector<uint8_t> IconFile(const std::vector<IconImage>& images);

}  // namespace icon_tool
