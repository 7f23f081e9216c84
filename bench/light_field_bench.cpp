// The light-field generator against the bare floating-point work it cannot
// avoid, at full-HD and 4K sizes, on one and on two threads.
//
// Generator: Master's margins are cleared, the grid is painted from a table of 14 lights
// and Master is refreshed, as DrawLightField does after placing its lights
// (placing 14 lights costs next to nothing). DrawLightField itself is measured
// too, with its random light counts. Kernel: for every cell and light only the
// square root and the two divisions, summed per cell, over the same cells and
// the same split of the rows of cells among the same threads.
//
// Wall times are compared; on a shared machine run with
// --benchmark_repetitions=5 or so: the ratios take each one's fastest run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/fake/fake_system.h"
#include "platform/runtime/parallel.h"
#include "platform/graphics/simd_level.h"
#include "saver/light_field_paint.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace {

struct Size {
  int32_t width;
  int32_t height;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};
constexpr int16_t kDensities[] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr unsigned kThreadCounts[] = {1, 2};
constexpr int kLights = 14;
constexpr double kBrightness = 154;

double FalloffDistance(const Size& size) {
  return std::sqrt(static_cast<double>(size.height) * size.height +
                   static_cast<double>(size.width) * size.width) /
         10;
}

// Fourteen lights spread over the surface, the channels in turn.
std::vector<saver::LightSource> SpreadLights(const Size& size) {
  std::vector<saver::LightSource> lights;
  for (int m = 0; m < kLights; ++m) {
    lights.push_back({static_cast<float>((m * 7919) % size.width),
                      static_cast<float>((m * 104729) % size.height),
                      static_cast<int16_t>(m % 3 + 1)});
  }
  return lights;
}

int32_t GridLines(int32_t bound, int32_t step) { return (bound - 1) / step + 1; }

// A saver window with Master sized and D and E set, as the display cycle does.
struct Saver {
  explicit Saver(const Size& size) {
    window.Master().SetSize(size.width, size.height);
    window.Field().FalloffExponent = 1;
    window.Field().FalloffDistance = FalloffDistance(size);
  }
  platform::fake::FakeSystem system;
  saver::Zolen_S window{system.sys};
};

void Generator(benchmark::State& state, Size size, int16_t density, unsigned threads) {
  Saver fixture(size);
  platform::PictureBox& master = fixture.window.Master();
  const std::vector<saver::LightSource> lights = SpreadLights(size);
  const saver::Falloff falloff{fixture.window.Field().FalloffDistance, 1, kBrightness};
  for (auto _ : state) {
    saver::ClearGridMargins(master.Image(), 0);
    saver::PaintLightField(master.Image(), {master.Width(), master.Height(), density}, lights,
                           falloff, threads);
    master.Refresh();
    benchmark::DoNotOptimize(master.Image().pixels().data());
  }
}

void DrawLightField(benchmark::State& state, Size size, int16_t density, unsigned threads) {
  Saver fixture(size);
  Zolen_B::Density = density;
  platform::SetDefaultThreadCount(threads);
  double lights = 0;
  for (auto _ : state) {
    fixture.window.DrawLightField();
    lights += fixture.window.Field().LightCount;
  }
  platform::SetDefaultThreadCount(0);
  state.counters["lights"] = lights / static_cast<double>(state.iterations());
}

struct KernelGrid {
  int32_t columns;
  int32_t density;
  const std::vector<saver::LightSource>* lights;
  double distance;
};

void KernelRows(const KernelGrid& g, double* sums, int32_t begin, int32_t end) {
  std::vector<double> xs(g.columns);
  for (int32_t i = 0; i < g.columns; ++i) xs[i] = 1 + static_cast<double>(i) * g.density;
  for (int32_t j = begin; j < end; ++j) {
    double* __restrict row = sums + static_cast<size_t>(j) * g.columns;
    const double* __restrict x = xs.data();
    const double y = 1 + static_cast<double>(j) * g.density;
    for (int32_t i = 0; i < g.columns; ++i) row[i] = 0;
    for (const saver::LightSource& light : *g.lights) {
      const double dy = light.y - y;
      const double dySquared = dy * dy;
      const double lx = light.x;
      for (int32_t i = 0; i < g.columns; ++i) {
        const double dx = lx - x[i];
        row[i] += kBrightness * (1 / (std::sqrt(dx * dx + dySquared) / g.distance));
      }
    }
  }
}

#ifdef ZOLEN_SIMD_VERSIONS
ZOLEN_TARGET_AVX2 void KernelRowsAvx2(const KernelGrid& g, double* sums, int32_t begin,
                                      int32_t end) {
  KernelRows(g, sums, begin, end);
}
ZOLEN_TARGET_AVX512 void KernelRowsAvx512(const KernelGrid& g, double* sums, int32_t begin,
                                          int32_t end) {
  KernelRows(g, sums, begin, end);
}
#endif

using KernelFunction = void (*)(const KernelGrid&, double*, int32_t, int32_t);
KernelFunction BestKernel() {
#ifdef ZOLEN_SIMD_VERSIONS
  switch (platform::BestSimdLevel()) {
    case platform::SimdLevel::Avx512: return KernelRowsAvx512;
    case platform::SimdLevel::Avx2: return KernelRowsAvx2;
    case platform::SimdLevel::Baseline: break;
  }
#endif
  return KernelRows;
}

// The kernel alone, or with a fill of every pixel of the image by the same
// threads (`fill`): the least any generator of the image can cost.
void KernelRun(benchmark::State& state, Size size, int16_t density, unsigned threads, bool fill) {
  const int32_t columns = GridLines(size.width, density);
  const int32_t rows = GridLines(size.height, density);
  const std::vector<saver::LightSource> lights = SpreadLights(size);
  const KernelGrid grid{columns, density, &lights, FalloffDistance(size)};
  const KernelFunction kernel = BestKernel();
  std::vector<double> sums(static_cast<size_t>(columns) * rows);
  platform::Surface image(fill ? size.width : 0, fill ? size.height : 0);
  for (auto _ : state) {
    platform::ParallelFor(rows, threads, [&](int32_t begin, int32_t end) {
      kernel(grid, sums.data(), begin, end);
      if (!fill) return;
      const int32_t top = std::min(begin * density, size.height);
      const int32_t bottom = std::min(end * density, size.height);
      std::memset(image.row(top), 0x40, static_cast<size_t>(bottom - top) * size.width * 4);
    });
    benchmark::DoNotOptimize(sums.data());
    benchmark::DoNotOptimize(image.pixels().data());
    benchmark::ClobberMemory();
  }
}

void Kernel(benchmark::State& state, Size size, int16_t density, unsigned threads) {
  KernelRun(state, size, density, threads, false);
}

void KernelAndFill(benchmark::State& state, Size size, int16_t density, unsigned threads) {
  KernelRun(state, size, density, threads, true);
}

std::string Name(const char* what, const Size& size, int16_t density, unsigned threads) {
  return std::string(what) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) +
         "/density:" + std::to_string(density) + "/threads:" + std::to_string(threads);
}

// Keeps each benchmark's wall time per iteration, the fastest of its
// repetitions (the least disturbed by other load), for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto [it, fresh] = seconds_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
  }

  void PrintRatios() const {
    std::printf("\nVector loops: %s\n", platform::SimdLevelName(platform::BestSimdLevel()));
    std::printf("\nGenerator / kernel (target <= 1.2):\n");
    for (const Size& size : kSizes) {
      for (int16_t density : kDensities) {
        for (unsigned threads : kThreadCounts) {
          Ratio(Name("Generator", size, density, threads), Name("Kernel", size, density, threads),
                1.2, false);
        }
      }
    }
    std::printf("\nGenerator / (kernel + fill of the image) at 3840x2160 (target <= 1.3):\n");
    for (int16_t density : {2, 6, 10}) {
      for (unsigned threads : kThreadCounts) {
        Ratio(Name("Generator", kSizes[1], density, threads),
              Name("KernelAndFill", kSizes[1], density, threads), 1.3, false);
      }
    }
    std::printf("\nTime on 1 thread / time on 2 threads (target >= 1.8):\n");
    for (const char* what : {"Generator", "Kernel", "DrawLightField"}) {
      for (const Size& size : kSizes) {
        for (int16_t density : kDensities) {
          Ratio(Name(what, size, density, 1), Name(what, size, density, 2), 1.8, true);
        }
      }
    }
  }

 private:
  void Ratio(const std::string& a, const std::string& b, double target, bool atLeast) const {
    const auto ta = seconds_.find(a + "/real_time");
    const auto tb = seconds_.find(b + "/real_time");
    if (ta == seconds_.end() || tb == seconds_.end()) return;
    const double ratio = ta->second / tb->second;
    const bool met = atLeast ? ratio >= target : ratio <= target;
    std::printf("  %-52s / %-46s %6.3f  %s\n", a.c_str(), b.c_str(), ratio,
                met ? "meets target" : "MISSES TARGET");
  }

  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Size& size : kSizes) {
    for (int16_t density : kDensities) {
      for (unsigned threads : kThreadCounts) {
        benchmark::RegisterBenchmark(Name("Generator", size, density, threads).c_str(), Generator,
                                     size, density, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("Kernel", size, density, threads).c_str(), Kernel, size,
                                     density, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("KernelAndFill", size, density, threads).c_str(),
                                     KernelAndFill, size, density, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("DrawLightField", size, density, threads).c_str(),
                                     DrawLightField, size, density, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
