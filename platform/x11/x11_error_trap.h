#pragma once
// Protocol errors of the one X connection: recorded by the innermost ErrorTrap,
// otherwise ignored, so that a call on a window that has gone never ends the
// program. Losing the connection ends the program with a message.
#include <X11/Xlib.h>

namespace platform::x11 {

// Installs the handlers; call once, after the toolkit has opened the display
// (it installs handlers of its own).
void InstallErrorHandlers();

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to process every request made so far; true when one
  // of the requests made inside the trap failed.
  bool Failed();

 private:
  friend int RecordError(Display*, XErrorEvent*);
  Display* display_;
  ErrorTrap* outer_;
  unsigned long firstSerial_;
  bool failed_ = false;
};

}  // namespace platform::x11
