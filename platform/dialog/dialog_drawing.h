#pragma once
// How the windowless controls of a skinned dialog look, the same on every
// backend: the font's pixel size, the classic sunken edge, greyed captions, the
// lines of a caption, and the pictures painted into an image of the client area.
// A backend adds only what needs its own text rasteriser: the captions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/graphics/surface.h"
#include "platform/types.h"

namespace platform {

inline constexpr uint32_t kButtonFacePixel = 0xD4D0C8;
inline constexpr uint32_t kCaptionTextPixel = 0x000000;
// A disabled caption: the text in grey over a white copy one pixel down and right.
inline constexpr uint32_t kGreyedTextPixel = 0x808080;
inline constexpr uint32_t kGreyedShadowPixel = 0xFFFFFF;

// The height of the font's em square in whole pixels at the screen's
// resolution, never above the exact size.
int32_t FontPixelHeight(const DialogFont& font, float twipsPerPixelY);

// The classic sunken edge, two pixels wide, as eight lines of one pixel (both
// ends included; each line is horizontal or vertical), drawn in this order.
inline constexpr int32_t kSunkenEdgeWidth = 2;
struct EdgeLine {
  int32_t x1, y1, x2, y2;
  uint32_t pixel;
};
std::array<EdgeLine, 8> SunkenEdge(const Rect& outer);

// Where a label's text goes: inside its border when it has one.
Rect LabelTextArea(const LabelControl& label, const Rect& bounds);
// The lines of a label's caption in a text area `width` pixels wide: a label
// with a border wraps its caption, between any two characters, so that no
// line is wider than the area (a line holds at least one character); any other
// label is one line, which may run past its box. `measure` gives a text's
// width in pixels in the label's font.
std::vector<std::u16string> LabelLines(const LabelControl& label, int32_t width,
                                       const std::function<int32_t(std::u16string_view)>& measure);
// The left end of a line of `lineWidth` pixels in `area`.
int32_t LineLeft(Alignment alignment, const Rect& area, int32_t lineWidth);

// A backend's text rasteriser in a label's font, for DrawCaptionLines.
enum class CaptionInk { Text, GreyedShadow, Greyed };
struct CaptionPen {
  // A text's width in pixels.
  std::function<int32_t(std::u16string_view)> measure;
  int32_t lineHeight = 0;
  // Draws a line `width` pixels wide with the top-left corner of its cell at (x, top).
  std::function<void(const std::u16string& line, int32_t x, int32_t top, int32_t width, CaptionInk ink)> draw;
};
// The caption's lines in its text area, each aligned; a disabled caption is
// greyed: a white copy one pixel down and right, then the text in grey.
void DrawCaptionLines(const LabelControl& label, const Rect& area, const CaptionPen& pen);

// Paints every visible windowless control of `form` into `client` (an image of
// the client area), back to front, each clipped to the inside of its picture
// box: picture boxes with their border and persistent image, image controls
// with their picture at its own size or stretched, label borders. A label's
// caption is left to `drawCaption`, called in the label's turn with the text
// area in client coordinates. Combo boxes and scroll bars are windows of the
// backend and are not painted.
using CaptionPainter = std::function<void(const LabelControl& label, const Rect& area, const Rect& clip)>;
void PaintWindowlessControls(const DialogForm& form, Surface& client, const CaptionPainter& drawCaption);

}  // namespace platform
