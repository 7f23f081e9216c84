/*
 * Computes the dialog's pictures from code alone, with no image input. The panel pictures start as
 * a surface of paper colour, and shapes are then painted over it with Fill, so later shapes cover
 * earlier ones. The icon and the cursor skip surfaces and are built directly as palette indices.
 * Sizes shared with the users of the pictures come from skin_data.h.
 */
#include "resources/skin/skin_artwork.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "resources/skin/skin_data.h"
#include "resources/skin/skin_painter.h"

namespace skin_tool {

namespace {

// The paper of the panel, lighter at the left, a little bluer at the right.
Rgb PaperAt(double x) {
  // The clamp holds the end colours beyond the tile; column 215 of 430 gives the even mix.
  return Mix(FromHex(0xF4F5F9), FromHex(0xE3E8F2), std::clamp(x / skin::kTileWidth, 0.0, 1.0));
}
// The paper behind a picture placed around panel column `x`.
platform::Surface OnPaper(int32_t width, int32_t height, double x) {
  // One flat colour serves the whole picture, so `x` should match where the picture sits on the
  // panel, or its corners will stand out from the paper.
  return platform::Surface(width, height, ToPixel(PaperAt(x)));
}

// A rounded plate with a vertical gradient, a glossy upper half and a border.
void Plate(platform::Surface& s, Rgb top, Rgb bottom, Rgb border, double gloss, double shift) {
  // The border is what the inner fill leaves uncovered: a ring one pixel wide, with radius 3
  // inside radius 4 to keep it even round the corners.
  const double w = s.width(), h = s.height();
  auto outer = [=](double x, double y) { return RoundedRectDistance(x, y, 0, 0, w, h, 4); };
  auto inner = [=](double x, double y) { return RoundedRectDistance(x, y, 1, 1, w - 1, h - 1, 3); };
  Fill(s, outer, [=](double, double) { return border; });
  Fill(s, inner, [=](double, double y) {
    // `shift` moves the gradient down: at height 22 and shift 2, t stays 0 until y = 3 and reaches
    // 0.9 at y = 21.
    const double t = std::clamp((y - 1 - shift) / (h - 2), 0.0, 1.0);
    Rgb c = Mix(top, bottom, t);
    // The white fades out towards the middle: with gloss 0.45 and height 22, y = 5.5 gets 0.225 of
    // white.
    if (y < h / 2) c = Mix(c, FromHex(0xFFFFFF), gloss * (1 - y / (h / 2)));
    return c;
  });
}

}  // namespace

platform::Surface BackgroundTile() {
  platform::Surface s(skin::kTileWidth, skin::kTileHeight);
  for (int32_t y = 0; y < s.height(); ++y) {
    for (int32_t x = 0; x < s.width(); ++x) {
      Rgb c = PaperAt(x);
      // Fine diagonal hatching; its period divides both sides of the tile, so
      // the tiles meet without a seam.
      const int phase = (x + y) % 10;
      // A dark diagonal with a light one beside it: in row 3, column 7 is darkened and column 8
      // lightened.
      if (phase == 0) c = Mix(c, FromHex(0xC8D0E0), 0.35);
      if (phase == 1) c = Mix(c, FromHex(0xFFFFFF), 0.25);
      s.setPixel(x, y, ToPixel(c));
    }
  }
  return s;
}

platform::Surface HeaderPlate() {
  platform::Surface s = OnPaper(95, 22, 150);
  Plate(s, FromHex(0xD2DEF3), FromHex(0x9EB5DD), FromHex(0x5F78A8), 0.45, 0);
  return s;
}

platform::Surface ButtonFace(bool pressed) {
  // Both faces share size and paper, so swapping them changes just the plate. The pressed one is
  // darker at the top, without gloss and with its gradient moved down.
  platform::Surface s = OnPaper(95, 22, 260);
  if (pressed)
    Plate(s, FromHex(0xAFC0E0), FromHex(0xDCE4F3), FromHex(0x4C5F8C), 0.0, 2);
  else
    Plate(s, FromHex(0xFFFFFF), FromHex(0xD5DDEC), FromHex(0x8092B6), 0.55, 0);
  return s;
}

platform::Surface RadioMark(bool set) {
  platform::Surface s = OnPaper(13, 13, 30);
  const double c = 6.5;
  // Makes a distance function for Fill; the radius is captured by value because the returned
  // function outlives this call.
  auto circle = [c](double r) {
    return [c, r](double x, double y) { return std::hypot(x - c, y - c) - r; };
  };
  // Painted from the largest circle inwards: radius 6.2 under 5.1 leaves a rim 1.1 pixels wide.
  Fill(s, circle(6.2), [](double, double) { return FromHex(0x687CA6); });
  Fill(s, circle(5.1), [](double, double y) {
    return Mix(FromHex(0xFFFFFF), FromHex(0xDCE3F0), std::clamp(y / 13, 0.0, 1.0));
  });
  if (set) {
    Fill(s, circle(3.0), [](double, double y) {
      // The dot spans y = 3.5 to 9.5, so the gradient runs over exactly its height.
      return Mix(FromHex(0x6E9AEA), FromHex(0x22448F), std::clamp((y - 3.5) / 6, 0.0, 1.0));
    });
  }
  return s;
}

PalettePicture FormIcon() {
  // A small light field: three point lights, one per colour channel, on black,
  // each channel the inverse-distance glow of its light, clipped; shown in the
  // 3-3-2 palette of 256 colours.
  PalettePicture icon;
  for (int i = 0; i < 256; ++i) {
    // Index 174 is 5, 3, 2 in its bit fields and gives the colour 182, 109, 170.
    icon.palette.push_back({static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7),
                            static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                            static_cast<uint8_t>((i & 3) * 255 / 3)});
  }
  struct Light {
    double x, y;
    int channel;
  };
  // Channel 0 has two lights, whose glows add up.
  const Light lights[] = {{9, 10, 0}, {23, 11, 1}, {15, 23, 2}, {25, 25, 0}};
  for (int y = 0; y < skin::kIconSize; ++y) {
    for (int x = 0; x < skin::kIconSize; ++x) {
      double rgb[3] = {0, 0, 0};
      // The 1.6 keeps the divisor above zero at the light itself, where the glow is 325 and is
      // clipped to 255 below.
      for (const Light& l : lights) rgb[l.channel] += 520.0 / (std::hypot(x - l.x, y - l.y) + 1.6);
      const double edge = RoundedRectDistance(x + 0.5, y + 0.5, 0, 0, 32, 32, 5);
      // Pixels in the outermost ring or outside the rounded corners get a flat 40 in each channel,
      // which ends up as index 36.
      for (double& v : rgb) v = edge > -1 ? 40 : std::min(255.0, v - 10);
      const int r = std::clamp(static_cast<int>(std::lround(rgb[0] * 7 / 255)), 0, 7);
      const int g = std::clamp(static_cast<int>(std::lround(rgb[1] * 7 / 255)), 0, 7);
      const int b = std::clamp(static_cast<int>(std::lround(rgb[2] * 3 / 255)), 0, 3);
      // The bit layout must match the palette loop above.
      icon.pixels.push_back(static_cast<uint8_t>((r << 5) | (g << 2) | b));
    }
  }
  return icon;
}

PalettePicture HandCursor() {
  // . transparent, # outline, o fill, + shade; the fingertip is the hot spot.
  static constexpr std::string_view kArt[skin::kCursorSize] = {
      "",
      "           ###",
      "          #ooo#",
      "          #ooo#",
      "          #ooo#",
      "          #oo+#",
      "          #oo+###",
      "          #oo+#oo###",
      "          #oo+#oo+#o##",
      "          #oo+#oo+#oo+##",
      "     ###  #oo+#oo+#oo+#o#",
      "    #ooo# #oo+#oo+#oo+#o#",
      "    #oooo##ooooooooooooo+#",
      "     #oooo#oooooooooooooo+#",
      "      #ooooooooooooooooo+#",
      "       #oooooooooooooooo+#",
      "       #ooooooooooooooo++#",
      "        #oooooooooooooo+#",
      "        #ooooooooooooo++#",
      "         #ooooooooooo++#",
      "         #ooooooooooo++#",
      "         ##############",
      "         #++++++++++++#",
      "         ##############",
  };
  PalettePicture cursor;
  // Entries 0 and 1 are both black but not interchangeable: 0 marks transparent pixels, 1 the
  // outline.
  cursor.palette = {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {190, 198, 216}};
  cursor.palette.resize(16, {0, 0, 0});
  for (std::string_view row : kArt) {
    for (int x = 0; x < skin::kCursorSize; ++x) {
      // Rows may be shorter than the cursor; the rest counts as transparent.
      const char c = x < static_cast<int>(row.size()) ? row[x] : ' ';
      cursor.pixels.push_back(c == '#' ? 1 : c == 'o' ? 2 : c == '+' ? 3 : 0);
    }
  }
  return cursor;
}

}  // namespace skin_tool
