/*
 * Converts lengths, pictures and cursors between resolutions by way of twips. The Scaled functions
 * are the Rescaled ones with the design resolution as their source, and everything rests on
 * RescaledLength, so pictures round just as lengths do.
 */
#include "platform/dialog/dialog_scale.h"

#include <algorithm>

#include "platform/text/numbers.h"

namespace platform {

int32_t RescaledLength(int32_t px, float from, float to) {
  // The same rounding as a layout length of px * from twips.
  const double twips = static_cast<double>(px) * from;
  // 16 pixels at 15 twips are 240 twips, or 20 pixels at 12. If RoundToInt32 has no value, the
  // length stays as it was.
  return RoundToInt32(twips / to).value_or(px);
}

int32_t ScaledLength(int32_t designPx, float twipsPerPixel) {
  return RescaledLength(designPx, kDesignTwipsPerPixel, twipsPerPixel);
}

Surface RescaledPicture(const Surface& picture, float fromX, float fromY, float toX, float toY) {
  if (picture.empty()) return picture;
  // At least one pixel remains: 1 pixel taken from 15 to 60 twips would otherwise round to 0 and
  // the picture would vanish.
  const int32_t w = std::max(1, RescaledLength(picture.width(), fromX, toX));
  const int32_t h = std::max(1, RescaledLength(picture.height(), fromY, toY));
  if (w == picture.width() && h == picture.height()) return picture;
  Surface scaled(w, h);
  StretchTransfer(scaled, 0, 0, w, h, picture, 0, 0, picture.width(), picture.height());
  return scaled;
}

Surface ScaledPicture(const Surface& picture, float twipsPerPixelX, float twipsPerPixelY) {
  return RescaledPicture(picture, kDesignTwipsPerPixel, kDesignTwipsPerPixel, twipsPerPixelX, twipsPerPixelY);
}

CursorImage RescaledCursor(const CursorImage& cursor, float fromX, float fromY, float toX, float toY) {
  const Surface& image = cursor.image;
  CursorImage scaled{RescaledPicture(image, fromX, fromY, toX, toY), {}, cursor.hotSpot};
  const int32_t w = scaled.image.width(), h = scaled.image.height();
  // An empty image comes back unchanged and leaves here too, so the divisions below never meet a
  // zero size.
  if (w == image.width() && h == image.height()) {
    scaled.opaque = cursor.opaque;
    return scaled;
  }
  // Each pixel of the larger picture takes the opacity of the one it came from.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Integer division keeps the source inside the image: going from 32 to 40 pixels, column 39
      // reads column 31.
      const size_t from = static_cast<size_t>(y * image.height() / h) * image.width() +
                          static_cast<size_t>(x * image.width() / w);
      // Pixels beyond the end of a short opacity list get 0.
      scaled.opaque.push_back(from < cursor.opaque.size() ? cursor.opaque[from] : 0);
    }
  // Scaled by the real picture sizes rather than the twips ratio, so it follows their rounding: 16
  // of 32 becomes 20 of 40.
  scaled.hotSpot = {cursor.hotSpot.x * w / image.width(), cursor.hotSpot.y * h / image.height()};
  return scaled;
}

CursorImage ScaledCursor(const CursorImage& cursor, float twipsPerPixelX, float twipsPerPixelY) {
  return RescaledCursor(cursor, kDesignTwipsPerPixel, kDesignTwipsPerPixel, twipsPerPixelX, twipsPerPixelY);
}

}  // namespace platform
