#pragma once
// Which window system serves a run on Linux. The saver runs natively on a
// Wayland compositor that offers the layer shell, because only an overlay
// there holds the keyboard; every other mode, and every run outside a Wayland
// session, goes through X11 (Xwayland in a Wayland session).
#include <string>

enum class WindowSystem {
  X11,
  Wayland,
  Refused,  // a Wayland session whose compositor cannot give the saver the keyboard
};

struct SessionFacts {
  bool saverMode = false;        // the saver of /s or of an empty command line
  bool hosted = false;           // drawn into XScreenSaver's window
  bool waylandSession = false;   // WAYLAND_DISPLAY is set
  bool forcedX11 = false;        // the user asked for X11 (ZOLEN_BACKEND=x11)
  bool compositorAnswers = false;
  bool layerShell = false;       // the compositor offers zwlr_layer_shell_v1
};

// The variable that forces X11, and the value that does it.
inline constexpr char kBackendVariable[] = "ZOLEN_BACKEND";
inline constexpr char kForcedX11Value[] = "x11";

// Whether the compositor must be asked at all (it is only for the saver in a
// Wayland session that is not forced to X11).
bool NeedsCompositor(const SessionFacts& facts);
WindowSystem ChooseWindowSystem(const SessionFacts& facts);

// What a refused saver tells the user.
std::string RefusalMessage();
