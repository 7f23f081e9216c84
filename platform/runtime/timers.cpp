#include "platform/runtime/timers.h"

#include <algorithm>
#include <utility>

namespace platform {

Timer::Timer(TimerQueue& queue, uint32_t intervalMs, std::function<void()> tick)
    : queue_(queue), intervalMs_(intervalMs), tick_(std::move(tick)) {
  queue_.timers_.push_back(this);
}

Timer::~Timer() { std::erase(queue_.timers_, this); }

void Timer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) dueMs_ = queue_.nowMs_() + intervalMs_;
  enabled_ = enabled;
}

void TimerQueue::FireDue() {
  const uint64_t now = nowMs_();
  // A tick may disable, enable or destroy timers: work on a copy of the list and
  // skip every timer that is gone or disabled by the time its turn comes. A timer
  // enabled during this pass is due one interval after `now` at the earliest.
  const std::vector<Timer*> snapshot = timers_;
  for (Timer* timer : snapshot) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    if (!timer->enabled_ || timer->intervalMs_ == 0 || timer->dueMs_ > now) continue;
    timer->dueMs_ = now + timer->intervalMs_;
    // The handler may destroy its own timer, and with it `tick_`.
    const std::function<void()> tick = timer->tick_;
    if (tick) tick();
  }
}

int64_t TimerQueue::MsUntilNextDue() const {
  const uint64_t now = nowMs_();
  int64_t next = -1;
  for (const Timer* timer : timers_) {
    if (!timer->enabled_ || timer->intervalMs_ == 0) continue;
    const int64_t wait = timer->dueMs_ > now ? static_cast<int64_t>(timer->dueMs_ - now) : 0;
    if (next < 0 || wait < next) next = wait;
  }
  return next;
}

}  // namespace platform
