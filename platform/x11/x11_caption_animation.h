#pragma once
// The caption animation of opening and closing windows: a title bar that flies
// from one rectangle to another.
#include "platform/types.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// Runs the whole animation (about 200 ms) before it returns.
void AnimateCaption(const Connection& connection, const Rect& from, const Rect& to);

}  // namespace platform::x11
