#pragma once
// The program's one X connection (shared with the toolkit) and what the backend
// needs to know about its screen.
#include <X11/Xlib.h>

namespace platform::x11 {

struct Connection {
  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  int widthPx = 0;
  int heightPx = 0;
  // Whole dots per inch, as the desktop reports its logical resolution.
  int dotsPerInchX = 96;
  int dotsPerInchY = 96;
  double refreshHz = 60;
  // Base of the RandR extension's events; -1 without it.
  int randrEventBase = -1;
  bool hasShm = false;
  // RENDER: the server composites pictures through transforms.
  bool hasRender = false;
  int shmCompletionEvent = -1;
  // Run by XScreenSaver: the window the saver draws into, at its size (the
  // root window for -root without a window of the daemon); 0 otherwise.
  Window host = 0;
  Atom netWmName = 0;
  Atom utf8String = 0;
  Atom wmState = 0;
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  Atom netWmBypassCompositor = 0;
};

// Opens the display named by DISPLAY for the toolkit and the backend; throws
// platform::Failure with a message for a person when it cannot.
Connection OpenConnection();

// Makes `window` (0: the root window) the host of the saver: the screen the
// saver sees is that window. Throws platform::Failure when it does not exist.
void HostIn(Connection& connection, Window window);

}  // namespace platform::x11
