/*
 * Turns the picture data built into the program into surfaces for the dialog. Three layouts are
 * read: JPEG, raw three-byte pixels for the tile, and palette indexes for the icon and the cursor.
 * All but the icon are scaled to the screen's twips per pixel. Raw data that is too short leaves
 * pixels unset instead of being read past its end.
 */
#include "settings_dialog/skin_pictures.h"

#include <string>

#include "platform/dialog/dialog_scale.h"
#include "platform/jpeg.h"
#include "resources/skin/skin_data.h"

namespace settings_dialog {

namespace {

std::shared_ptr<const platform::Surface> Jpeg(const skin::Blob& blob, float tppX, float tppY) {
  platform::Surface image;
  std::string error;
  // Whatever a failed decode left in image is dropped, so nothing half decoded is scaled.
  if (!platform::DecodeJpeg(blob.data, blob.size, image, error)) image = platform::Surface();
  return std::make_shared<platform::Surface>(platform::ScaledPicture(image, tppX, tppY));
}

uint32_t PaletteEntry(const skin::Blob& palette, uint8_t index) {
  // An entry is three bytes, the first one highest: index 2 uses bytes 6 to 8, and 01 02 03
  // becomes 0x010203. An index past the palette's end gives 0.
  const size_t at = static_cast<size_t>(index) * 3;
  if (at + 2 >= palette.size) return 0;
  return (uint32_t{palette.data[at]} << 16) | (uint32_t{palette.data[at + 1]} << 8) |
         palette.data[at + 2];
}

platform::Surface PalettePicture(const skin::Blob& palette, const skin::Blob& pixels, int size) {
  platform::Surface image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t at = static_cast<size_t>(y) * size + x;
      if (at < pixels.size) image.setPixel(x, y, PaletteEntry(palette, pixels.data[at]));
    }
  return image;
}

}  // namespace

SkinPictures LoadSkinPictures(float tppX, float tppY) {
  SkinPictures skin;
  platform::Surface tile(skin::kTileWidth, skin::kTileHeight);
  // i counts bytes and i / 3 pixels; the loop stops when either the data or the tile runs out.
  for (size_t i = 0; i + 2 < skin::kBackgroundTile.size && i / 3 < tile.pixels().size(); i += 3) {
    const uint8_t* p = skin::kBackgroundTile.data + i;
    tile.pixels()[i / 3] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  skin.backgroundTile = platform::ScaledPicture(tile, tppX, tppY);
  skin.headerPlate = Jpeg(skin::kHeaderPlateJpeg, tppX, tppY);
  skin.buttonReleased = Jpeg(skin::kButtonReleasedJpeg, tppX, tppY);
  skin.buttonPressed = Jpeg(skin::kButtonPressedJpeg, tppX, tppY);
  skin.radioSet = Jpeg(skin::kRadioSetJpeg, tppX, tppY);
  skin.radioClear = Jpeg(skin::kRadioClearJpeg, tppX, tppY);
  skin.formIcon = std::make_shared<platform::Surface>(
      PalettePicture(skin::kIconPalette, skin::kIconPixels, skin::kIconSize));

  platform::CursorImage hand;
  hand.image = PalettePicture(skin::kCursorPalette, skin::kCursorPixels, skin::kCursorSize);
  // Index 0 marks a see-through pixel. Pixels missing from the data count as see-through too, so
  // opaque gets one entry for each pixel of the image.
  for (size_t i = 0; i < static_cast<size_t>(skin::kCursorSize * skin::kCursorSize); ++i)
    hand.opaque.push_back(i < skin::kCursorPixels.size && skin::kCursorPixels.data[i] != 0);
  hand.hotSpot = {skin::kCursorHotX, skin::kCursorHotY};
  skin.handCursor = std::make_shared<platform::CursorImage>(platform::ScaledCursor(hand, tppX, tppY));
  return skin;
}

}  // namespace settings_dialog
