#pragma once
// The pseudo-random generator: uniform singles in [0, 1), re-seedable from the
// time of day. A re-seed mixes the time into the state instead of replacing it,
// so two re-seeds at the same clock reading still give different draws.
#include <cstdint>
#include <functional>

namespace platform {

class Random {
 public:
  // `timeOfDay` gives seconds since midnight.
  explicit Random(std::function<double()> timeOfDay);

  // A fresh draw r, 0 <= r < 1.
  float Rnd();
  // Re-seeds from the time of day.
  void Randomize();

 private:
  std::function<double()> timeOfDay_;
  uint64_t state_[2];
};

}  // namespace platform
