#pragma once
// The pictures of the settings dialog, drawn in one style: cool blue-grey
// paper, softly rounded plates with a glossy upper half, indigo accents.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/surface.h"

namespace skin_tool {

platform::Surface BackgroundTile();    // 430 x 20
platform::Surface HeaderPlate();       // 95 x 22
platform::Surface ButtonFace(bool pressed);  // 95 x 22
platform::Surface RadioMark(bool set);       // 13 x 13

struct PalettePicture {
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> pixels;  // palette indices, rows top to bottom
};
PalettePicture FormIcon();    // 32 x 32, 256 colours
PalettePicture HandCursor();  // 32 x 32, 16 colours, index 0 transparent

}  // namespace skin_tool
