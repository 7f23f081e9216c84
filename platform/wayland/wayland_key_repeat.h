#pragma once
// Wayland leaves the repeating of a held key to the client: after the
// compositor's delay the key comes again at its rate, until it is let go.
#include <cstdint>
#include <optional>

namespace platform::wayland {

class KeyRepeat {
 public:
  // Repeats per second (0: none) and the delay before the first, as the
  // compositor gives them.
  void SetRate(int32_t perSecond, int32_t delayMs);
  void Press(uint32_t key, uint64_t nowMs);
  void Release(uint32_t key);
  void Stop() { key_.reset(); }

  // The held key when its next repeat is due. A program that was busy gets
  // one repeat, not all it missed: the next is one interval later.
  std::optional<uint32_t> Due(uint64_t nowMs);
  // Milliseconds until the next repeat; -1 when none is coming.
  int64_t MsUntilDue(uint64_t nowMs) const;

 private:
  int32_t perSecond_ = 0;
  int32_t delayMs_ = 0;
  std::optional<uint32_t> key_;
  uint64_t dueMs_ = 0;
};

}  // namespace platform::wayland
