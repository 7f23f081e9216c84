#pragma once
// Paces presents to the display's refresh: time is cut into slots of one
// refresh interval, with at most one present in each; a present that comes
// early sleeps until its slot.
#include <chrono>
#include <cstdint>

namespace platform {

class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PresentPacer(double refreshHz);

  // Returns when the next present may go to the screen.
  void WaitForSlot();

  Clock::duration Interval() const { return interval_; }

  // Since the last reset: presents, those that came too late for their slot
  // (a whole interval or more after it), and the longest time between two.
  struct Stats {
    int64_t presents = 0;
    int64_t late = 0;
    Clock::duration longestGap{};
  };
  const Stats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

 private:
  Clock::time_point lastGrant_{};
  Stats stats_;
  Clock::duration interval_;
  Clock::time_point slot_{};
  bool started_ = false;
};

}  // namespace platform
