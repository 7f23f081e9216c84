#include "platform/runtime/present_pacer.h"

#include <algorithm>
#include <thread>

namespace platform {

PresentPacer::PresentPacer(double refreshHz)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / refreshHz))) {}

void PresentPacer::WaitForSlot() {
  const Clock::time_point now = Clock::now();
  ++stats_.presents;
  if (!started_) {
    started_ = true;
    slot_ = now;
    lastGrant_ = now;
    return;
  }
  const Clock::time_point next = slot_ + interval_;
  if (now < next)
    std::this_thread::sleep_until(next);
  // A present late within its slot keeps to the grid of slots; one that missed
  // a whole slot starts the grid afresh.
  const bool late = now - next >= interval_;
  slot_ = late ? now : next;
  stats_.late += late ? 1 : 0;
  const Clock::time_point granted = std::max(now, next);
  stats_.longestGap = std::max(stats_.longestGap, granted - lastGrant_);
  lastGrant_ = granted;
}

}  // namespace platform
