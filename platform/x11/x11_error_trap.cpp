/*
 * Assigns X protocol errors, which arrive asynchronously, to the scope whose requests caused them.
 * Traps form a stack linked through `outer_`, each remembering the serial of its first request.
 * Traps must therefore end in the reverse order of their creation.
 */
#include "platform/x11/x11_error_trap.h"

#include <cstdio>
#include <cstdlib>

namespace platform::x11 {

namespace {

ErrorTrap* innermost = nullptr;
std::function<void()> connectionLostHandler;
bool lost = false;

// Xlib ends the program if this returns; it never does.
int LoseConnection(Display*) {
  if (lost) std::_Exit(1);  // a request sent during the ending itself
  lost = true;
  std::fputs("Zolen: the X server went away; ending.\n", stderr);
  if (connectionLostHandler) connectionLostHandler();
  std::_Exit(1);
}

}  // namespace

int RecordError(Display*, XErrorEvent* error) {
  for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
    // With an outer trap from serial 100 and an inner one from 120, an error for request 110
    // passes the inner trap and marks the outer.
    if (error->serial >= trap->firstSerial_) {
      trap->failed_ = true;
      break;
    }
  }
  return 0;
}

void InstallErrorHandlers() {
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(LoseConnection);
}

void OnConnectionLost(std::function<void()> handler) { connectionLostHandler = std::move(handler); }

bool ConnectionLost() { return lost; }

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), outer_(innermost), firstSerial_(NextRequest(display)) {
  innermost = this;
}

ErrorTrap::~ErrorTrap() {
  // Errors still on their way must arrive while this trap is linked, or an outer trap would be
  // blamed for them.
  XSync(display_, False);
  innermost = outer_;
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return failed_;
}

}  // namespace platform::x11
