#include "platform/runtime/random.h"

#include <bit>
#include <utility>

namespace platform {
namespace {

constexpr uint64_t kInitialSeed = 0x5A6F6C656E2D524EULL;

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// xoroshiro128+: the upper bits, the ones used below, are of high quality.
uint64_t Next(uint64_t (&s)[2]) {
  const uint64_t s0 = s[0];
  uint64_t s1 = s[1];
  const uint64_t result = s0 + s1;
  s1 ^= s0;
  s[0] = std::rotl(s0, 24) ^ s1 ^ (s1 << 16);
  s[1] = std::rotl(s1, 37);
  return result;
}

void Seed(uint64_t (&s)[2], uint64_t seed) {
  s[0] = SplitMix64(seed);
  s[1] = SplitMix64(seed);
  if (s[0] == 0 && s[1] == 0) s[1] = 1;
}

}  // namespace

Random::Random(std::function<double()> timeOfDay) : timeOfDay_(std::move(timeOfDay)) {
  Seed(state_, kInitialSeed);
}

float Random::Rnd() {
  // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
  return static_cast<float>(Next(state_) >> 40) * 0x1.0p-24f;
}

void Random::Randomize() {
  // The time is mixed into a fresh output of the current state, so a second
  // re-seed at the same clock reading still lands on a new state.
  Seed(state_, Next(state_) ^ std::bit_cast<uint64_t>(timeOfDay_()));
}

}  // namespace platform
