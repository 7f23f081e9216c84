#include "platform/wayland/wayland_keyboard_hold.h"

namespace platform::wayland {

void KeyboardHold::Shown(uint64_t nowMs) {
  if (shown_) return;
  shown_ = true;
  if (focused_.empty()) deadline_ = nowMs + kFirstFocusMs;
}

void KeyboardHold::Entered(const void* keyboard) {
  focused_.insert(keyboard);
  deadline_.reset();
}

void KeyboardHold::Left(const void* keyboard, uint64_t nowMs) {
  // Before the first frame the first focus has its own deadline, from the frame.
  if (focused_.erase(keyboard) == 0 || !focused_.empty() || !shown_) return;
  deadline_ = nowMs + kRefocusMs;
}

void KeyboardHold::Gone(const void* keyboard) { focused_.erase(keyboard); }

int64_t KeyboardHold::MsUntilDecision(uint64_t nowMs) const {
  if (!deadline_) return -1;
  return *deadline_ > nowMs ? static_cast<int64_t>(*deadline_ - nowMs) : 0;
}

}  // namespace platform::wayland
