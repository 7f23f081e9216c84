/*
 * Answers from a stored DPMS reading, so a caller can ask before a frame without a server round
 * trip for each call.
 */
#include "platform/x11/x11_monitor_power.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

#include "platform/runtime/monotonic_clock.h"

namespace platform::x11 {
namespace {

constexpr uint64_t kAskEveryMs = 1000;

}  // namespace

MonitorPower::MonitorPower(Display* display) : display_(display) {
  int eventBase = 0;
  int errorBase = 0;
  capable_ = DPMSQueryExtension(display_, &eventBase, &errorBase) && DPMSCapable(display_);
}

bool MonitorPower::On() {
  if (!capable_) return true;
  const uint64_t now = MonotonicMs();
  if (asked_ && now - askedMs_ < kAskEveryMs) return on_;
  asked_ = true;
  askedMs_ = now;
  CARD16 level = DPMSModeOn;
  // A failed query keeps the last answer, at first true, and still uses up the second, as askedMs_
  // is already set.
  BOOL enabled = False;
  // Power management switched off leaves the monitors on, whatever level is reported.
  if (DPMSInfo(display_, &level, &enabled)) on_ = !enabled || level == DPMSModeOn;
  return on_;
}

}  // namespace platform::x11
