#include "platform/x11/x11_error_trap.h"

#include <cstdio>
#include <cstdlib>

namespace platform::x11 {

namespace {

ErrorTrap* innermost = nullptr;

int ConnectionLost(Display*) {
  std::fputs("Zolen: the X server went away; ending.\n", stderr);
  std::_Exit(1);
}

}  // namespace

int RecordError(Display*, XErrorEvent* error) {
  for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
    if (error->serial >= trap->firstSerial_) {
      trap->failed_ = true;
      break;
    }
  }
  return 0;
}

void InstallErrorHandlers() {
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(ConnectionLost);
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), outer_(innermost), firstSerial_(NextRequest(display)) {
  innermost = this;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  innermost = outer_;
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return failed_;
}

}  // namespace platform::x11
