#pragma once
// The dialog's font: the face the dialog names when the system has it, else IPA
// P Gothic, which the set-up installs.
#include <FL/Enumerations.H>

#include "platform/dialog/dialog_controls.h"

namespace platform::x11 {

inline constexpr char kFallbackFamily[] = "IPAPGothic";

// An FLTK font number for the face.
Fl_Font DialogFltkFont(const DialogFont& font);

}  // namespace platform::x11
