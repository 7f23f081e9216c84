#pragma once
// X modifier masks and buttons as the logic's shift state and mouse buttons.
#include <X11/X.h>

#include <cstdint>

namespace platform::x11 {

// Shift state of an X modifier mask: 1 shift, 2 control, 4 alt.
int16_t ShiftStateFromModifiers(unsigned int state);

// Mouse-button bits of an X button number: 1 left, 2 right, 4 middle.
int16_t MouseButtonFromX(unsigned int button);
// Bits of the buttons held down in an X modifier mask.
int16_t MouseButtonsFromModifiers(unsigned int state);

}  // namespace platform::x11
