#pragma once
// A Windows icon file (.ico) of one palette picture, for the program's icon
// resource.
#include <cstdint>
#include <vector>

#include "resources/skin/skin_artwork.h"

namespace skin_tool {

// `picture` is size x size pixels with up to 256 colours, all opaque.
std::vector<uint8_t> IconFile(const PalettePicture& picture, int size);

}  // namespace skin_tool
