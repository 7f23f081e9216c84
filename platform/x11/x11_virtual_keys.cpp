/*
 * Translates X modifier masks and button numbers into small bit sets. Single bits are tested, so
 * combinations add up: Shift with Control gives 3, and modifiers not tested, such as Caps Lock,
 * are dropped.
 */
#include "platform/x11/x11_virtual_keys.h"

namespace platform::x11 {

int16_t ShiftStateFromModifiers(unsigned int state) {
  int16_t shift = 0;
  if (state & ShiftMask) shift |= 1;
  if (state & ControlMask) shift |= 2;
  if (state & Mod1Mask) shift |= 4;
  return shift;
}

int16_t MouseButtonFromX(unsigned int button) {
  switch (button) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    default:
      // The middle button (the wheel, buttons 4 to 7, never gets here).
      return 4;
  }
}

// X counts the middle button as 2 and the right one as 3, so their bits swap order here.
int16_t MouseButtonsFromModifiers(unsigned int state) {
  int16_t buttons = 0;
  if (state & Button1Mask) buttons |= 1;
  if (state & Button3Mask) buttons |= 2;
  if (state & Button2Mask) buttons |= 4;
  return buttons;
}

}  // namespace platform::x11
