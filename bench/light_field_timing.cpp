// The time of one light-field image (DrawLightField: lights placed, Master
// painted and refreshed) at 1920 x 1080 with 2-pixel cells, on every thread of
// the machine, as a plain program that runs on every platform (also under
// Wine, where Google Benchmark is not built). Prints the median of the runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/fake/fake_system.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int16_t kDensity = 2;
constexpr int kRuns = 25;

}  // namespace

int main() {
  platform::fake::FakeSystem system;
  saver::Zolen_S window{system.sys};
  window.Master().SetSize(kWidth, kHeight);
  window.Field().FalloffExponent = 1;
  // As the display cycle sets them for the screen.
  window.Field().FalloffDistance = std::sqrt(double{kWidth} * kWidth + double{kHeight} * kHeight) / 10;
  Zolen_B::Density = kDensity;
  window.DrawLightField();  // warm-up: buffers and worker threads
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    window.DrawLightField();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("DrawLightField %dx%d density %d: median %.2f ms, fastest %.2f ms (%d runs)\n", kWidth, kHeight,
              kDensity, ms[ms.size() / 2], ms.front(), kRuns);
  return 0;
}
