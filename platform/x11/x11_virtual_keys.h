#pragma once
// X key symbols as Windows virtual-key codes.
#include <X11/X.h>

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of the unshifted symbol of a key (letters and digits
// give their capital ASCII codes); 0 for a key that has none.
int16_t VirtualKeyFromKeysym(KeySym keysym);

// Shift state of an X modifier mask: 1 shift, 2 control, 4 alt.
int16_t ShiftStateFromModifiers(unsigned int state);

// Mouse-button bits of an X button number: 1 left, 2 right, 4 middle.
int16_t MouseButtonFromX(unsigned int button);
// Bits of the buttons held down in an X modifier mask.
int16_t MouseButtonsFromModifiers(unsigned int state);

}  // namespace platform::x11
