#include "platform/x11/x11_nearest_strips.h"

#include <algorithm>
#include <array>
#include <limits>

namespace platform::x11 {

namespace {

constexpr int64_t kOne = 1 << 16;
// Scales tried around the exact ratio: the one just above it drifts least
// upwards, its neighbours fit other runs of steps.
constexpr int kScaleSpread = 3;

int64_t CentreOffset(int64_t scale) { return (scale * 0x8000 + 0x8000) >> 16; }

// The constant c of a strip with this scale must keep c + i * scale within
// [kOne * floor(i * r), kOne * floor(i * r) + kOne - 1] for every step i.
struct Window {
  int64_t low = std::numeric_limits<int64_t>::min();
  int64_t high = std::numeric_limits<int64_t>::max();
  bool Narrow(int64_t reference, int64_t i, int64_t scale) {
    const int64_t lowNext = std::max(low, kOne * reference - i * scale);
    const int64_t highNext = std::min(high, kOne * reference + kOne - 1 - i * scale);
    if (lowNext > highNext) return false;
    low = lowNext;
    high = highNext;
    return true;
  }
};

// With the ratio rounded down as the scale, step i lands at most i / kOne
// steps short of i * ratio: on its reference or the step before while
// i < kOne. The largest constant that keeps every step at or below its
// reference brings the most of them onto it.
NearestStrip WithinOneStep(int32_t srcPos, int32_t srcLen, int32_t dstLen) {
  const int64_t scale = kOne * srcLen / dstLen;
  int64_t c = kOne - 1;
  for (int64_t i = 0; i < dstLen; ++i)
    c = std::min(c, kOne * (i * srcLen / dstLen) + kOne - 1 - i * scale);
  const int64_t offset = c + 1 - CentreOffset(scale) + kOne * srcPos;
  return {0, dstLen, static_cast<int32_t>(scale), static_cast<int32_t>(offset)};
}

}  // namespace

int64_t SampledStep(const NearestStrip& strip, int64_t i) {
  return (strip.offset + CentreOffset(strip.scale) + i * strip.scale - 1) >> 16;
}

std::vector<NearestStrip> NearestStrips(int32_t srcPos, int32_t srcLen, int32_t dstLen,
                                        StretchPrecision precision) {
  std::vector<NearestStrip> strips;
  if (srcLen <= 0 || dstLen <= 0) return strips;
  if (precision == StretchPrecision::WithinOneStep && dstLen <= kOne) {
    strips.push_back(WithinOneStep(srcPos, srcLen, dstLen));
    return strips;
  }
  const int64_t ceilScale = (kOne * srcLen + dstLen - 1) / dstLen;
  std::array<int64_t, 2 * kScaleSpread + 1> scales{};
  for (int k = 0; k < static_cast<int>(scales.size()); ++k)
    scales[static_cast<size_t>(k)] = std::max<int64_t>(1, ceilScale - kScaleSpread + k);
  int64_t begin = 0;
  while (begin < dstLen) {
    // Widest strip from `begin` that some scale fits; a single step always fits.
    std::array<Window, scales.size()> windows{};
    std::array<bool, scales.size()> alive{};
    alive.fill(true);
    int best = -1;
    Window bestWindow;
    int64_t end = begin;
    for (; end < dstLen; ++end) {
      const int64_t reference = end * srcLen / dstLen;
      int fitting = -1;
      for (size_t k = 0; k < scales.size(); ++k) {
        if (alive[k] && !windows[k].Narrow(reference, end, scales[k])) alive[k] = false;
        if (alive[k] && fitting < 0) fitting = static_cast<int>(k);
      }
      if (fitting < 0) break;
      best = fitting;
      bestWindow = windows[static_cast<size_t>(best)];
    }
    const int64_t scale = scales[static_cast<size_t>(best)];
    // The middle of the window leaves the most room either side.
    const int64_t c = bestWindow.low + (bestWindow.high - bestWindow.low) / 2;
    const int64_t offset = c + 1 - CentreOffset(scale) + kOne * srcPos;
    strips.push_back({static_cast<int32_t>(begin), static_cast<int32_t>(end),
                      static_cast<int32_t>(scale), static_cast<int32_t>(offset)});
    begin = end;
  }
  return strips;
}

}  // namespace platform::x11
