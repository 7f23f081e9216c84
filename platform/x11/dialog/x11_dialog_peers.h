#pragma once
// The native peers of the dialog controls: FLTK widgets that draw a control's
// state and hand mouse input to it.
#include <FL/Fl_Widget.H>

#include "platform/dialog/dialog_controls.h"
#include "platform/x11/dialog/x11_dialog_session.h"

namespace platform::x11 {

// A new peer for `control`, not yet in a group; it follows the control's changes.
Fl_Widget* MakePeer(DialogControl& control, DialogSession& session);

}  // namespace platform::x11
