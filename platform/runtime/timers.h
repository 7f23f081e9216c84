#pragma once
// Timers whose ticks are delivered only while pending events are processed. The
// queue is pure: a backend calls FireDue from its event processing with its clock.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class TimerQueue;

class Timer {
 public:
  Timer(TimerQueue& queue, uint32_t intervalMs, std::function<void()> tick);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  // Enabling a disabled timer starts a new interval from now; enabling an
  // enabled one changes nothing. An interval of 0 never ticks.
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return intervalMs_; }

 private:
  friend class TimerQueue;
  TimerQueue& queue_;
  uint32_t intervalMs_;
  std::function<void()> tick_;
  bool enabled_ = false;
  uint64_t dueMs_ = 0;
};

class TimerQueue {
 public:
  explicit TimerQueue(std::function<uint64_t()> nowMs) : nowMs_(std::move(nowMs)) {}

  // Ticks every enabled timer whose interval has passed, once each, even when
  // several intervals were missed.
  void FireDue();
  // Milliseconds until the next tick is due; -1 when no timer is enabled.
  int64_t MsUntilNextDue() const;

 private:
  friend class Timer;
  std::function<uint64_t()> nowMs_;
  std::vector<Timer*> timers_;
};

}  // namespace platform
