#pragma once
// The mouse over the windowless controls of a skinned dialog, the same on every
// backend: which control a press goes to, that the release goes to the same
// control wherever the pointer is, and which pointer shows where.
#include <cstdint>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"

namespace platform {

// The topmost visible, enabled control at a client point that has mouse
// handlers; null for none. A disabled caption lets the press through to what
// lies below it.
DialogControl* MouseTargetAt(const DialogForm& form, int32_t x, int32_t y);

// Routes presses and releases of the mouse in the client area. Coordinates
// handed to the handlers are pixels from the control's top-left corner.
class DialogMouse {
 public:
  explicit DialogMouse(DialogForm& form) : form_(form) {}
  // A press at a client point. True when a control took it; it then holds
  // the mouse until the release (the backend captures the pointer).
  bool Press(int32_t x, int32_t y, int16_t button, int16_t shift);
  // The release of a press a control took; false when none is held.
  bool Release(int32_t x, int32_t y, int16_t button, int16_t shift);
  bool Holding() const { return held_ != nullptr; }
  // The held control went away (the form was unloaded).
  void Forget() { held_ = nullptr; }

 private:
  DialogForm& form_;
  DialogControl* held_ = nullptr;
};

// The pointer shown at a client point while the application-wide pointer is
// `screen`: the hourglass overrides everything; otherwise the custom icon of
// the enabled control there, or the default.
struct ShownPointer {
  MousePointer kind = MousePointer::Default;
  const CursorImage* icon = nullptr;  // for Custom
  bool operator==(const ShownPointer&) const = default;
};
ShownPointer PointerAt(const DialogForm& form, int32_t x, int32_t y, MousePointer screen);

}  // namespace platform
