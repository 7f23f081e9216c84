#pragma once
// The caption animation of the settings dialog, between the mouse position taken
// when it opened (CursorX, CursorY) and its window.
#include "platform/system.h"
#include "platform/types.h"

namespace Zolen_B {

void AnimateOpen(platform::System& sys, platform::Handle hWnd);
void AnimateClose(platform::System& sys, platform::Handle hWnd);

}  // namespace Zolen_B
