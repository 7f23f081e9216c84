#pragma once
// The settings dialog's pictures, made at build time by zolen_skin_tool and
// embedded in the program.
#include <cstddef>
#include <cstdint>

namespace skin {

struct Blob {
  const uint8_t* data;
  std::size_t size;
};

// Background tile, 24 bits per pixel: red, green, blue; rows top to bottom.
inline constexpr int kTileWidth = 430;
inline constexpr int kTileHeight = 20;
extern const Blob kBackgroundTile;

// JPEG pictures: header plate and the two button faces (95 x 22), the radio
// marks (13 x 13).
extern const Blob kHeaderPlateJpeg;
extern const Blob kButtonReleasedJpeg;
extern const Blob kButtonPressedJpeg;
extern const Blob kRadioSetJpeg;
extern const Blob kRadioClearJpeg;

// Palette pictures: the palette (red, green, blue per entry), then one palette
// index per pixel, rows top to bottom.
// Form icon, 32 x 32, 256 colours.
inline constexpr int kIconSize = 32;
extern const Blob kIconPalette;
extern const Blob kIconPixels;
// Hand cursor, 32 x 32, 16 colours; index 0 is transparent.
inline constexpr int kCursorSize = 32;
inline constexpr int kCursorHotX = 12;
inline constexpr int kCursorHotY = 1;
extern const Blob kCursorPalette;
extern const Blob kCursorPixels;

}  // namespace skin
