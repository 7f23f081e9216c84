#pragma once
// Paces presents to the display's refresh: time is cut into slots of one
// refresh interval, with at most one present in each; a present that comes
// early sleeps until its slot.
#include <chrono>

namespace platform {

class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PresentPacer(double refreshHz);

  // Returns when the next present may go to the screen.
  void WaitForSlot();

  Clock::duration Interval() const { return interval_; }

 private:
  Clock::duration interval_;
  Clock::time_point slot_{};
  bool started_ = false;
};

}  // namespace platform
