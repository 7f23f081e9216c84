#pragma once
// Whether a saver shown as ordinary windows (no layer shell) still holds the
// keyboard, apart from the protocol: it must get a keyboard's focus within
// kFirstFocusMs of its first frame, and a keyboard that leaves its windows
// must come back to one of them within kRefocusMs (the focus moving between
// its own windows). Otherwise another program has the keys: the hold is lost.
#include <cstdint>
#include <optional>
#include <set>

namespace platform::wayland {

class KeyboardHold {
 public:
  static constexpr uint64_t kFirstFocusMs = 1000;
  static constexpr uint64_t kRefocusMs = 250;

  // The first frame is on the screen.
  void Shown(uint64_t nowMs);
  // `keyboard` entered one of the saver's surfaces, or left it.
  void Entered(const void* keyboard);
  void Left(const void* keyboard, uint64_t nowMs);
  // A keyboard went with its device: it took no focus elsewhere.
  void Gone(const void* keyboard);

  bool Lost(uint64_t nowMs) const { return deadline_ && nowMs >= *deadline_; }
  // Time until Lost may change; -1 while it cannot.
  int64_t MsUntilDecision(uint64_t nowMs) const;

 private:
  std::set<const void*> focused_;
  std::optional<uint64_t> deadline_;
  bool shown_ = false;
};

}  // namespace platform::wayland
