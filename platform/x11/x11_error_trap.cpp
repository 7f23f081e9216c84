/*
 * Assigns X protocol errors to the code that sent the failing request, by comparing request
 * serials. Traps form a stack through outer_ and are asked first, from the innermost outwards;
 * only an error that none of them takes is offered to the watches. The stack needs traps to be
 * destroyed in the reverse order of their making.
 */
#include "platform/x11/x11_error_trap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::x11 {

namespace {

ErrorTrap* innermost = nullptr;
std::vector<ErrorWatch*> watches;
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

// With an outer trap from serial 10 and an inner one from 20, an error of request 15 passes the
// inner and marks the outer.
int RecordError(Display*, XErrorEvent* error) {
  for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
    if (error->serial >= trap->firstSerial_) {
      trap->failed_ = true;
      return 0;
    }
  }
  for (ErrorWatch* watch : watches)
    for (const auto& [first, end] : watch->sent_)
      if (error->serial >= first && error->serial < end) watch->failed_ = true;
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
  // Before the unlinking, so that errors still under way find this trap.
  XSync(display_, False);
  innermost = outer_;
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return failed_;
}

ErrorWatch::ErrorWatch(Display* display) : display_(display) { watches.push_back(this); }

ErrorWatch::~ErrorWatch() { std::erase(watches, this); }

void ErrorWatch::Open() { openedAt_ = NextRequest(display_); }

void ErrorWatch::Close() {
  const unsigned long end = NextRequest(display_);
  if (end > openedAt_) sent_.emplace_back(openedAt_, end);
}

bool ErrorWatch::TakeFailure() {
  const unsigned long answered = LastKnownRequestProcessed(display_);
  // The range's end is one past its last request: [10, 13) goes once request 12 is answered, as 13
  // <= 12 + 1.
  std::erase_if(sent_, [answered](const auto& range) { return range.second <= answered + 1; });
  return std::exchange(failed_, false);
}

}  // namespace platform::x11
