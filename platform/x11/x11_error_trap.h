#pragma once
// Protocol errors of the one X connection: recorded by the innermost ErrorTrap,
// otherwise ignored, so that a call on a window that has gone never ends the
// program. Losing the connection ends the program with a message, after the
// handler set for it has run the program's own ending.
#include <X11/Xlib.h>

#include <functional>

namespace platform::x11 {

// Installs the handlers; call once, after the toolkit has opened the display
// (it installs handlers of its own).
void InstallErrorHandlers();

// Runs when the connection is lost, before the program ends with status 1.
// From then on nothing may be sent to the server: it would be lost again.
void OnConnectionLost(std::function<void()> handler);
bool ConnectionLost();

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
