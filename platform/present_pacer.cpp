#include "platform/present_pacer.h"

#include <thread>

namespace platform {

PresentPacer::PresentPacer(double refreshHz)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / refreshHz))) {}

void PresentPacer::WaitForSlot() {
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    slot_ = now;
    return;
  }
  const Clock::time_point next = slot_ + interval_;
  if (now < next)
    std::this_thread::sleep_until(next);
  // A present late within its slot keeps to the grid of slots; one that missed
  // a whole slot starts the grid afresh.
  slot_ = now - next < interval_ ? next : now;
}

}  // namespace platform
