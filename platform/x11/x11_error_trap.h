#pragma once
// Protocol errors of the one X connection: recorded by the innermost ErrorTrap,
// otherwise ignored, so that a call on a window that has gone never ends the
// program. Losing the connection ends the program with a message, after the
// handler set for it has run the program's own ending.
#include <X11/Xlib.h>

#include <functional>
#include <utility>
#include <vector>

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

// Records the errors of the requests sent while it is open without waiting for
// them: they are known once the server has answered a later request (an XSync
// the caller makes anyway). A trap around a request takes its error first.
class ErrorWatch {
 public:
  explicit ErrorWatch(Display* display);
  ~ErrorWatch();
  ErrorWatch(const ErrorWatch&) = delete;
  ErrorWatch& operator=(const ErrorWatch&) = delete;

  // The requests sent from Open to Close are watched.
  void Open();
  void Close();
  // True when a watched request the server has answered failed; forgets it,
  // and the requests answered.
  bool TakeFailure();

 private:
  friend int RecordError(Display*, XErrorEvent*);
  Display* display_;
  unsigned long openedAt_ = 0;
  std::vector<std::pair<unsigned long, unsigned long>> sent_;  // [first, end) of each
  bool failed_ = false;
};

}  // namespace platform::x11
