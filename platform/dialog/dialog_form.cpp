/*
 * Keeps the dialog's outer rectangle in twips and derives pixel rectangles from it on request, so
 * no pixel value is stored that could go stale. Hit tests walk the control list from its end,
 * because the list runs back to front, and build on the same client bounds that resolve nested
 * boxes.
 */
#include "platform/dialog/dialog_form.h"

#include "platform/text/numbers.h"

namespace platform {

namespace {
// 4500 twips at 15 per pixel give 300. A quotient for which RoundToInt32 has no value becomes 0.
int32_t ToPixels(float twips, float twipsPerPixel) {
  return RoundToInt32(static_cast<double>(twips) / twipsPerPixel).value_or(0);
}
}  // namespace

void DialogForm::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Called after all four fields are set, so the callback reads the new rectangle; it also runs
  // when nothing differs.
  if (onChanged) onChanged();
}

void DialogForm::DetachPeers() {
  onChanged = nullptr;
  for (DialogControl* control : controls) control->onChanged = nullptr;
}

Rect DialogForm::WindowRectPx(float twipsPerPixelX, float twipsPerPixelY) const {
  const int32_t left = ToPixels(left_, twipsPerPixelX);
  const int32_t top = ToPixels(top_, twipsPerPixelY);
  // The size is rounded apart from the position, so moving the window never changes its pixel
  // size. At 15 twips per pixel, left 20 and width 20 give 1 and 1, so right is 2, though 40 twips
  // alone would round to 3.
  return Rect{left, top, left + ToPixels(width_, twipsPerPixelX),
              top + ToPixels(height_, twipsPerPixelY)};
}

Rect DialogForm::ClientRectPx(float twipsPerPixelX, float twipsPerPixelY) const {
  const Rect outer = WindowRectPx(twipsPerPixelX, twipsPerPixelY);
  // Leaves 4 pixels at the left, right and bottom and 23 at the top: a 300 by 200 window has a 292
  // by 173 client area.
  return Rect{outer.left + kFrameLeftPx, outer.top + kFrameTopPx,
              outer.right - (kFrameExtraWidthPx - kFrameLeftPx),
              outer.bottom - (kFrameExtraHeightPx - kFrameTopPx)};
}

DialogControl* DialogForm::Find(std::u16string_view name) const {
  // Of controls with equal names, the one furthest back is found.
  for (DialogControl* c : controls)
    if (c->Name() == name) return c;
  return nullptr;
}

Rect DialogForm::ClientBounds(const DialogControl& control) const {
  int32_t left = control.Left(), top = control.Top();
  // Positions are relative to the container, so each enclosing box adds its own offset, plus its
  // border if it has one.
  for (const DialogControl* box = control.container; box; box = box->container) {
    const auto* picture = dynamic_cast<const PictureBoxControl*>(box);
    const int32_t border =
        picture && picture->Border() != BorderStyle::NoBorder ? PictureBoxControl::kBorderWidth : 0;
    left += box->Left() + border;
    top += box->Top() + border;
  }
  return Rect{left, top, left + control.Width(), top + control.Height()};
}

const DialogControl* DialogForm::ControlAt(int32_t x, int32_t y) const {
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const DialogControl* c = *it;
    if (!c->visible) continue;
    const Rect r = ClientBounds(*c);
    // Right and bottom edges are exclusive, so adjoining controls never share a pixel.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return nullptr;
}

const CursorImage* DialogForm::MouseIconAt(int32_t x, int32_t y) const {
  const DialogControl* c = ControlAt(x, y);
  // A disabled control on top still hides the icon of whatever lies below it.
  return c && c->Enabled() ? c->MouseIcon() : nullptr;
}

}  // namespace platform
