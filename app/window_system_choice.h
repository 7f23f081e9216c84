#pragma once
// Which window system serves a run on Linux. The saver runs natively on the
// Wayland compositor of its session, where it holds the keyboard (an X11
// window there would not); every other mode, and every run outside a Wayland
// session, goes through X11 (Xwayland in a Wayland session).

enum class WindowSystem {
  X11,
  Wayland,
};

struct SessionFacts {
  bool saverMode = false;        // the saver of /s or of an empty command line
  bool hosted = false;           // drawn into XScreenSaver's window
  bool waylandSession = false;   // WAYLAND_DISPLAY is set
  bool forcedX11 = false;        // the user asked for X11 (ZOLEN_BACKEND=x11)
  bool compositorAnswers = false;
};

// The variable that forces X11, and the value that does it.
inline constexpr char kBackendVariable[] = "ZOLEN_BACKEND";
inline constexpr char kForcedX11Value[] = "x11";

// Whether the compositor must be asked at all (it is only for the saver in a
// Wayland session that is not forced to X11).
bool NeedsCompositor(const SessionFacts& facts);
WindowSystem ChooseWindowSystem(const SessionFacts& facts);
