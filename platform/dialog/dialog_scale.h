#pragma once
// A dialog's pictures are drawn for 96 dots per inch (15 twips to the pixel).
// At another resolution they grow with the layout, which is given in twips, so
// that the whole dialog looks the same, only larger or smaller.
#include <cstdint>

#include "platform/dialog/dialog_controls.h"
#include "platform/graphics/surface.h"

namespace platform {

inline constexpr float kDesignTwipsPerPixel = 15;

// A length of `designPx` pixels at 96 dots per inch, in pixels of the screen.
int32_t ScaledLength(int32_t designPx, float twipsPerPixel);
// The picture at the screen's resolution, nearest neighbour; itself at 96 dots per inch.
Surface ScaledPicture(const Surface& picture, float twipsPerPixelX, float twipsPerPixelY);
// The cursor at the screen's resolution, its hot spot on the same pixel of the picture.
CursorImage ScaledCursor(const CursorImage& cursor, float twipsPerPixelX, float twipsPerPixelY);

// The same for a length, picture or cursor made for `from` twips per pixel,
// at `to` twips per pixel: the rounding of a layout length in twips.
int32_t RescaledLength(int32_t px, float from, float to);
Surface RescaledPicture(const Surface& picture, float fromX, float fromY, float toX, float toY);
CursorImage RescaledCursor(const CursorImage& cursor, float fromX, float fromY, float toX, float toY);

}  // namespace platform
