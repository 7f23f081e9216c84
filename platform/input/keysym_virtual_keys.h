#pragma once
// Key symbols, the numbering X11 and xkbcommon share, as Windows virtual-key
// codes.
#include <cstdint>

namespace platform {

// The virtual-key code of a key's unshifted symbol (letters and digits give
// their capital ASCII codes); 0 for a key that has none.
int16_t VirtualKeyFromKeysym(uint32_t keysym);

// True for the symbols of the numeric keypad, whose meaning follows Num Lock.
bool IsKeypadKeysym(uint32_t keysym);

}  // namespace platform
