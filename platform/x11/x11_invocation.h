#pragma once
// How the program was started. XScreenSaver runs a hack with -root or --root
// (its window in XSCREENSAVER_WINDOW), or with -window-id ID / --window-id ID;
// the program then runs its saver inside that window.
#include <string>

namespace platform::x11 {

struct Invocation {
  // The argument text the logic reads (the arguments joined by blanks).
  std::string command;
  // Run by XScreenSaver: the saver draws into `hostWindow` (0: the root window).
  bool hosted = false;
  unsigned long hostWindow = 0;
};

// `xscreensaverWindow` is the variable's value or null. Throws platform::Failure
// with a message for a person when a window id is no number.
Invocation ReadInvocation(int argc, char** argv, const char* xscreensaverWindow);

}  // namespace platform::x11
