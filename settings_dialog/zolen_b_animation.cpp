/*
 * Plays the caption animation between the window's current rectangle and a rectangle of no size at
 * the recorded mouse position: opening grows from the point to the window, closing runs the other
 * way.
 */
#include "settings_dialog/zolen_b_animation.h"

#include "startup/zolen_b.h"

namespace Zolen_B {

namespace {
platform::Rect PointRect() { return {CursorX, CursorY, CursorX, CursorY}; }
}  // namespace

void AnimateOpen(platform::System& sys, platform::Handle hWnd) {
  platform::Rect window;
  ScratchResult = sys.ui.GetWindowRect(hWnd, window);
  ScratchResult = sys.ui.DrawAnimatedRects(hWnd, platform::IDANI_CAPTION, PointRect(), window);
}

void AnimateClose(platform::System& sys, platform::Handle hWnd) {
  platform::Rect window;
  ScratchResult = sys.ui.GetWindowRect(hWnd, window);
  ScratchResult = sys.ui.DrawAnimatedRects(hWnd, platform::IDANI_CAPTION, window, PointRect());
}

}  // namespace Zolen_B
