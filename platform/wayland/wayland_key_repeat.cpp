/*
 * Repeats one held key by the clock its caller passes in: Press sets the first due time, Due hands
 * the key out and sets the next, and MsUntilDue gives the wait between.
 */
#include "platform/wayland/wayland_key_repeat.h"

#include <algorithm>

namespace platform::wayland {

void KeyRepeat::SetRate(int32_t perSecond, int32_t delayMs) {
  perSecond_ = std::max(perSecond, 0);
  delayMs_ = std::max(delayMs, 0);
  if (perSecond_ == 0) Stop();
}

void KeyRepeat::Press(uint32_t key, uint64_t nowMs) {
  if (perSecond_ == 0) return;
  // A newer key takes the place of the one held before.
  key_ = key;
  dueMs_ = nowMs + static_cast<uint64_t>(delayMs_);
}

void KeyRepeat::Release(uint32_t key) {
  if (key_ == key) Stop();
}

std::optional<uint32_t> KeyRepeat::Due(uint64_t nowMs) {
  if (!key_ || nowMs < dueMs_) return std::nullopt;
  // 25 per second gives 40 ms; above 1000 the division gives 0, so 1 ms is the least. The rate is
  // not 0 here: Press ignores keys at rate 0, and SetRate drops the held one.
  dueMs_ = nowMs + static_cast<uint64_t>(std::max(1000 / perSecond_, 1));
  return key_;
}

int64_t KeyRepeat::MsUntilDue(uint64_t nowMs) const {
  if (!key_) return -1;
  return nowMs >= dueMs_ ? 0 : static_cast<int64_t>(dueMs_ - nowMs);
}

}  // namespace platform::wayland
