#pragma once
// The rest of a display cycle between two frames while nobody can see its
// window: no frame is made, and input, timers and the window system's events
// are served as they come.
#include "platform/windowing.h"

namespace platform {

// Returns once `window` can be seen again. A handler of the events served may
// end the program meanwhile.
void RestWhileUnseen(Windowing& ui, SurfaceWindow& window);

}  // namespace platform
