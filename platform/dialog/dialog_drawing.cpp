/*
 * Paints the windowless controls of a dialog into one client surface and works out how label text
 * is laid out. PaintWindowlessControls goes through the form's controls in list order, so later
 * ones cover earlier ones. Hidden controls are skipped, and the others are clipped to the insides
 * of the picture boxes that hold them. Pictures are copied directly, while captions go to the
 * callback. DrawCaptionLines splits and places a label's text, leaving measuring and inking to its
 * pen.
 */
#include "platform/dialog/dialog_drawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet are collapsed to zero size: 0..10 with 20..30 first gives left 20
  // and right 10, then right becomes 20. Callers thus never see a negative width.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Copies `picture` with its top-left corner at (x, y), only where `clip` allows.
void CopyClipped(Surface& target, const Surface& picture, int32_t x, int32_t y, const Rect& clip) {
  const Rect r = Intersect(Rect{x, y, x + picture.width(), y + picture.height()}, clip);
  if (IsEmpty(r)) return;
  // The source offset follows the clipping: a picture at x = -5 clipped at 0 is read from its
  // column 5.
  BlockTransfer(target, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, r.left - x,
                r.top - y);
}

void DrawEdge(Surface& target, const Rect& outer, const Rect& clip) {
  for (const EdgeLine& line : SunkenEdge(outer)) {
    // Edge lines include their end points while a Rect excludes its right and bottom, hence the +
    // 1. A horizontal line becomes a strip one pixel high.
    const Rect r = Intersect(Rect{line.x1, line.y1, line.x2 + 1, line.y2 + 1}, clip);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (x >= 0 && y >= 0 && x < target.width() && y < target.height()) target.setPixel(x, y, line.pixel);
  }
}

// The part of the client area a control may paint: the inside of each picture
// box that holds it.
Rect ClipOf(const DialogForm& form, const DialogControl& control, const Surface& client) {
  // The walk starts with the whole client area and goes outwards through the containers. Each step
  // can only shrink the result.
  Rect clip{0, 0, client.width(), client.height()};
  for (const DialogControl* box = control.container; box; box = box->container) {
    Rect inside = form.ClientBounds(*box);
    // A container's border is excluded, so that its children cannot paint over the frame.
    if (const auto* picture = dynamic_cast<const PictureBoxControl*>(box);
        picture && picture->Border() != BorderStyle::NoBorder) {
      inside = {inside.left + PictureBoxControl::kBorderWidth, inside.top + PictureBoxControl::kBorderWidth,
                inside.right - PictureBoxControl::kBorderWidth, inside.bottom - PictureBoxControl::kBorderWidth};
    }
    clip = Intersect(clip, inside);
  }
  return clip;
}

// One hidden container hides everything inside it, whatever the control's own flag says.
bool Shown(const DialogControl& control) {
  for (const DialogControl* c = &control; c; c = c->container)
    if (!c->visible) return false;
  return true;
}

}  // namespace

// At 15 twips per pixel, 9.75 points are 195 twips and give 13 pixels. The small addend keeps a
// quotient that lands just under a whole number from losing a pixel.
int32_t FontPixelHeight(const DialogFont& font, float twipsPerPixelY) {
  constexpr double kTwipsPerPoint = 20;
  // Whole pixels not above the exact size, so that no text grows faster than
  // the layout around it (at 100 dots per inch 13.5 pixels would round up to
  // 14, and a caption would run into its neighbour).
  return static_cast<int32_t>(std::floor(font.points * kTwipsPerPoint / twipsPerPixelY + 1e-6));
}

std::array<EdgeLine, 8> SunkenEdge(const Rect& outer) {
  // Right and bottom are exclusive, so the last pixels lie one before them. The order of the lines
  // decides the shared corners: the light lines come after the shadow ones and take the
  // bottom-left and top-right pixels.
  const int32_t l = outer.left, t = outer.top, r = outer.right - 1, b = outer.bottom - 1;
  constexpr uint32_t kShadow = 0x808080, kDarkShadow = 0x404040, kLight = 0xFFFFFF;
  return {{{l, t, r, t, kShadow},
           {l, t, l, b, kShadow},
           {l + 1, t + 1, r - 1, t + 1, kDarkShadow},
           {l + 1, t + 1, l + 1, b - 1, kDarkShadow},
           {l, b, r, b, kLight},
           {r, t, r, b, kLight},
           {l + 1, b - 1, r - 1, b - 1, kButtonFacePixel},
           {r - 1, t + 1, r - 1, b - 1, kButtonFacePixel}}};
}

Rect LabelTextArea(const LabelControl& label, const Rect& bounds) {
  if (label.border == BorderStyle::NoBorder) return bounds;
  return {bounds.left + kSunkenEdgeWidth, bounds.top + kSunkenEdgeWidth, bounds.right - kSunkenEdgeWidth,
          bounds.bottom - kSunkenEdgeWidth};
}

std::vector<std::u16string> LabelLines(const LabelControl& label, int32_t width,
                                       const std::function<int32_t(std::u16string_view)>& measure) {
  const std::u16string& text = label.Caption();
  // A plain label stays on one line however wide it is; only bordered labels wrap.
  if (label.border == BorderStyle::NoBorder) return {text};
  // Starting with one empty line means that an empty caption still yields a line.
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair is one character.
    const size_t length = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    std::u16string next = lines.back() + text.substr(i, length);
    // Lines break between characters, not words. With 10-pixel characters and a width of 25, five
    // characters are split 2, 2 and 1. The test for an empty line lets a character wider than the
    // area stand alone instead of leaving a blank line before it.
    if (!lines.back().empty() && measure(next) > width)
      lines.push_back(text.substr(i, length));
    else
      lines.back() = std::move(next);
    i += length;
  }
  return lines;
}

int32_t LineLeft(Alignment alignment, const Rect& area, int32_t lineWidth) {
  // A 40-pixel line in a 100-pixel area starts 30 in. One of 120 pixels starts at -10 and
  // overhangs both sides equally.
  if (alignment == Alignment::Center) return area.left + (area.right - area.left - lineWidth) / 2;
  return area.left;
}

void DrawCaptionLines(const LabelControl& label, const Rect& area, const CaptionPen& pen) {
  const std::vector<std::u16string> lines = LabelLines(label, area.right - area.left, pen.measure);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    const int32_t width = pen.measure(line);
    const int32_t x = LineLeft(label.alignment, area, width);
    // Nothing here stops at the bottom of the area, so surplus lines still reach the pen.
    const int32_t top = area.top + static_cast<int32_t>(i) * pen.lineHeight;
    if (label.Enabled()) {
      pen.draw(line, x, top, width, CaptionInk::Text);
    } else {
      // The shadow goes first, one pixel right and down, so that the grey text lies on top of it.
      pen.draw(line, x + 1, top + 1, width, CaptionInk::GreyedShadow);
      pen.draw(line, x, top, width, CaptionInk::Greyed);
    }
  }
}

void PaintWindowlessControls(const DialogForm& form, Surface& client, const CaptionPainter& drawCaption) {
  for (const DialogControl* control : form.controls) {
    if (!Shown(*control)) continue;
    const Rect bounds = form.ClientBounds(*control);
    const Rect clip = ClipOf(form, *control, client);
    switch (control->GetKind()) {
      case DialogControl::Kind::PictureBox: {
        const auto& box = static_cast<const PictureBoxControl&>(*control);
        const int32_t inset = box.Border() == BorderStyle::NoBorder ? 0 : PictureBoxControl::kBorderWidth;
        if (inset) DrawEdge(client, bounds, clip);
        const Rect inside{bounds.left + inset, bounds.top + inset, bounds.right - inset, bounds.bottom - inset};
        // The extra intersection keeps an image larger than the inside from covering the border.
        CopyClipped(client, box.Image(), inside.left, inside.top, Intersect(clip, inside));
        break;
      }
      case DialogControl::Kind::Image: {
        const auto& image = static_cast<const ImageControl&>(*control);
        const auto& picture = image.Picture();
        if (!picture || picture->empty()) break;
        const Rect area = Intersect(clip, bounds);
        if (image.stretch) {
          const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
          if (w <= 0 || h <= 0) break;
          // The picture is scaled to the full bounds and clipped afterwards, so a partly covered
          // control keeps its proportions.
          Surface scaled(w, h);
          StretchTransfer(scaled, 0, 0, w, h, *picture, 0, 0, picture->width(), picture->height());
          CopyClipped(client, scaled, bounds.left, bounds.top, area);
        } else {
          CopyClipped(client, *picture, bounds.left, bounds.top, area);
        }
        break;
      }
      case DialogControl::Kind::Label: {
        const auto& label = static_cast<const LabelControl&>(*control);
        if (label.border != BorderStyle::NoBorder) DrawEdge(client, bounds, clip);
        // Without a painter the borders are still drawn and only the text is left out.
        if (drawCaption && !label.Caption().empty()) {
          const Rect area = LabelTextArea(label, bounds);
          // A bordered label keeps its text inside the border; a plain one may
          // run past its box, up to its picture box's inside.
          drawCaption(label, area, label.border == BorderStyle::NoBorder ? clip : Intersect(clip, area));
        }
        break;
      }
      // These two kinds leave the client surface untouched.
      case DialogControl::Kind::ComboBox:
      case DialogControl::Kind::VScrollBar:
        break;
    }
  }
}

}  // namespace platform
