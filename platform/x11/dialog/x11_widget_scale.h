#pragma once
// Grows a toolkit window laid out for 96 dots per inch with the screen's
// resolution, as the skinned dialog grows with its twips.
#include <FL/Fl_Window.H>

namespace platform::x11 {

// Scales the not yet shown `window`: its size, every widget's place and size,
// and the sizes of their labels and texts.
void ScaleWidgets(Fl_Window& window, float twipsPerPixel);

}  // namespace platform::x11
