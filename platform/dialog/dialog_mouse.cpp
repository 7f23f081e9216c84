/*
 * Finds the control for a press, remembers it in the held pointer, and sends later presses and the
 * release there without another hit test. Press must come first: a release with nothing held is
 * refused.
 */
#include "platform/dialog/dialog_mouse.h"

namespace platform {

DialogControl* MouseTargetAt(const DialogForm& form, int32_t x, int32_t y) {
  for (auto it = form.controls.rbegin(); it != form.controls.rend(); ++it) {
    DialogControl* c = *it;
    // Unlike ControlAt, the search passes through controls that are disabled or have neither
    // handler, and goes on to those beneath.
    if (!c->visible || !c->Enabled() || (!c->MouseDown && !c->MouseUp)) continue;
    const Rect r = form.ClientBounds(*c);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return nullptr;
}

bool DialogMouse::Press(int32_t x, int32_t y, int16_t button, int16_t shift) {
  // A second button while one is held goes to the same control.
  DialogControl* target = held_ ? held_ : MouseTargetAt(form_, x, y);
  if (!target) return false;
  held_ = target;
  const Rect r = form_.ClientBounds(*target);
  // Relative to the control's corner; for a held control the values may be negative or exceed its
  // size.
  target->FireMouseDown(button, shift, static_cast<float>(x - r.left), static_cast<float>(y - r.top));
  return true;
}

bool DialogMouse::Release(int32_t x, int32_t y, int16_t button, int16_t shift) {
  DialogControl* target = held_;
  if (!target) return false;
  // Cleared before the handler runs, because this object may be gone afterwards.
  held_ = nullptr;
  const Rect r = form_.ClientBounds(*target);
  // The handler may unload the form and end the program: nothing runs after it.
  target->FireMouseUp(button, shift, static_cast<float>(x - r.left), static_cast<float>(y - r.top));
  return true;
}

ShownPointer PointerAt(const DialogForm& form, int32_t x, int32_t y, MousePointer screen) {
  // Tested first, so the hourglass hides custom icons too; other values of the screen pointer have
  // no effect here.
  if (screen == MousePointer::Hourglass) return {MousePointer::Hourglass, nullptr};
  if (const CursorImage* icon = form.MouseIconAt(x, y)) return {MousePointer::Custom, icon};
  return {};
}

}  // namespace platform
