// One transition frame and one cycle's bitmap-file round trip against the bare
// memory and file traffic they cannot avoid.
//
// Stretch: one frame of a transition half way through, the source strip
// (horizontal: half the width; vertical: half the height) stretched over the
// whole screen straight into a shared-memory segment, as into the frame the X
// server shows, beside a memcpy of the same frame's bytes into that segment.
// Round trip: SaveBitmapFile + LoadBitmapFile of a screen-sized image in a
// temporary folder, beside a raw write + read of as many bytes (once plain,
// once with the fsync that a durable replacing write adds).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap_file.h"
#include "platform/fake/temporary_folder.h"
#include "platform/graphics/surface.h"

namespace {

struct Size {
  int32_t width;
  int32_t height;
};
// Both widths and both heights are even, so the halved source strips of the stretch benchmarks
// lose no column or row to integer division. main registers each benchmark for both sizes, and
// PrintRatios walks the same list.
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

// Gives text such as "1920x1080". The same text goes into the registered names in main and the
// lookups in PrintRatios, so a change here reaches both at once.
std::string SizeName(const Size& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Fills the image with a fixed pattern, so runs are repeatable and neighbouring pixels differ.
platform::Surface Picture(const Size& size) {
  platform::Surface image(size.width, size.height);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      image.setPixel(x, y, static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFF);
  return image;
}

// Sizes the raw traffic to match the bitmap file. Each row takes three bytes a pixel, rounded up
// to a multiple of 4: a width of 3 would need 12 bytes, while 1920 needs exactly 5760. A 1920x1080
// image thus counts 5760 * 1080 + 54 = 6220854 bytes.
size_t FileBytes(const Size& size) {
  return 54 + static_cast<size_t>((size.width * 3 + 3) / 4 * 4) * size.height;
}

// A private folder for the files of the round trip, removed at the end.
const platform::fake::TemporaryFolder& Folder() {
  static const platform::fake::TemporaryFolder folder("zolen-bench");
  return folder;
}

// A screen-sized surface in a shared-memory segment of its own.
class SharedScreen {
 public:
  explicit SharedScreen(const Size& size) {
    // The cast comes first so that the whole product is computed in size_t. For 1920x1080 it is
    // 8294400 bytes.
    const size_t bytes = static_cast<size_t>(size.width) * size.height * sizeof(uint32_t);
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    // A failed shmget is turned into the value shmat itself returns on failure, so one test below
    // covers both calls.
    void* memory = id < 0 ? reinterpret_cast<void*>(-1) : ::shmat(id, nullptr, 0);
    // Marking the segment for removal right after attaching keeps it usable until the last detach,
    // and the system then frees it even if the process ends early. Done before shmat, this could
    // leave nothing to attach to.
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
      std::fprintf(stderr, "no shared-memory segment of %zu bytes\n", bytes);
      std::exit(1);
    }
    // The surface uses the attached memory as its pixels, and the callback detaches it. As the
    // segment is already marked for removal, that detach also frees it.
    surface.adopt(static_cast<uint32_t*>(memory), size.width, size.height,
                  [memory] { ::shmdt(memory); });
    // Writing the pixels here takes the page faults of first use before any timed loop starts.
    surface.clear(0);
  }
  platform::Surface surface;
};

// The picture and the segment are made before the loop, so only the stretch is timed. At 1920x1080
// the source is the left 960x1080 part, and each source column has to fill two screen columns.
void StretchHorizontal(benchmark::State& state, Size size) {
  const platform::Surface picture = Picture(size);
  SharedScreen shared(size);
  platform::Surface& screen = shared.surface;
  for (auto _ : state) {
    platform::StretchTransfer(screen, 0, 0, size.width, size.height, picture, 0, 0,
                              size.width / 2, size.height);
    // These two calls make the compiler treat the pixels as read and memory as changed, so it
    // can't drop the writes of an iteration. The other frame benchmarks need them for the same
    // reason.
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
}

// Same set-up as StretchHorizontal, but the source is the upper half, 1920x540 for a 1920x1080
// screen, so rows are doubled instead of columns.
void StretchVertical(benchmark::State& state, Size size) {
  const platform::Surface picture = Picture(size);
  SharedScreen shared(size);
  platform::Surface& screen = shared.surface;
  for (auto _ : state) {
    platform::StretchTransfer(screen, 0, 0, size.width, size.height, picture, 0, 0, size.width,
                              size.height / 2);
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
}

// The baseline for both stretches. It writes to the same kind of segment from the same picture, so
// the ratio compares the work and not the memory. The copy relies on both surfaces having the same
// pixel count.
void Memcpy(benchmark::State& state, Size size) {
  const platform::Surface picture = Picture(size);
  SharedScreen shared(size);
  platform::Surface& screen = shared.surface;
  for (auto _ : state) {
    std::memcpy(screen.pixels().data(), picture.pixels().data(),
                picture.pixels().size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
}

void RoundTrip(benchmark::State& state, Size size) {
  const platform::Surface image = Picture(size);
  const std::filesystem::path path = Folder() / "round_trip.bmp";
  // Lives outside the loop, so every iteration loads into the same surface.
  platform::Surface loaded;
  std::string error;
  for (auto _ : state) {
    if (!platform::SaveBitmapFile(image, path, platform::Durability::Transient) ||
        !platform::LoadBitmapFile(path, loaded, error)) {
      // The loop must be left after SkipWithError. The run is then marked as failed, and
      // RatioReporter leaves it out.
      state.SkipWithError("the bitmap file round trip failed");
      break;
    }
    benchmark::DoNotOptimize(loaded.pixels().data());
  }
}

// Writes and reads back FileBytes(size) bytes with single system calls. Both buffers are allocated
// before the loop, so their cost is not timed.
void RawWriteRead(benchmark::State& state, Size size, bool sync) {
  const std::vector<char> bytes(FileBytes(size), 'x');
  std::vector<char> back(bytes.size());
  const std::filesystem::path path = Folder() / "raw.bin";
  for (auto _ : state) {
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure and is not continued, since a second call would change
    // what is measured.
    bool ok = out >= 0 && ::write(out, bytes.data(), bytes.size()) ==
                              static_cast<ssize_t>(bytes.size());
    // The fsync comes before the close because it needs the open descriptor.
    if (sync && ok) ok = ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ok gathers the result of every step, while each descriptor that was opened is closed whether
    // or not the steps succeeded.
    ok = ok && in >= 0 && ::read(in, back.data(), back.size()) == static_cast<ssize_t>(back.size());
    if (in >= 0) ::close(in);
    if (!ok) {
      state.SkipWithError("the raw write and read failed");
      break;
    }
    benchmark::DoNotOptimize(back.data());
  }
}

// These two wrappers fix the sync flag, so that both variants fit the two-parameter Function type
// of the table in main.
void RawWriteReadPlain(benchmark::State& state, Size size) { RawWriteRead(state, size, false); }
void RawWriteReadSynced(benchmark::State& state, Size size) { RawWriteRead(state, size, true); }

// Keeps every run's wall time per iteration, for the ratios printed at the end
// (the median over repetitions: --benchmark_repetitions=5 steadies them).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A failed run has no meaningful time. Without an entry for it, Ratio prints no line for
      // that pair.
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration)
        times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
      else if (run.aggregate_name == "median")
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatios() const {
    std::printf("\nStretch frame into the shown frame / memcpy of the frame (target <= 1.3):\n");
    for (const Size& size : kSizes) {
      // The names must match those registered in main, since a lookup that finds nothing is
      // skipped silently.
      Ratio("StretchHorizontal/" + SizeName(size), "Memcpy/" + SizeName(size), 1.3);
      Ratio("StretchVertical/" + SizeName(size), "Memcpy/" + SizeName(size), 1.3);
    }
    std::printf("\nBitmap-file round trip / raw write + read of as many bytes (target <= 2):\n");
    for (const Size& size : kSizes) {
      Ratio("RoundTrip/" + SizeName(size), "RawWriteReadPlain/" + SizeName(size), 2);
      Ratio("RoundTrip/" + SizeName(size), "RawWriteReadSynced/" + SizeName(size), 2);
    }
  }

 private:
  void Ratio(const std::string& a, const std::string& b, double target) const {
    // UseRealTime in main makes the library add "/real_time" to the run names, so the lookup adds
    // it too.
    const std::optional<double> ta = Time(a + "/real_time");
    const std::optional<double> tb = Time(b + "/real_time");
    // Benchmarks left out by a command-line filter have no time, and their ratios are omitted.
    if (!ta || !tb) return;
    // All benchmarks report in milliseconds, so the unit cancels out. Times of 2.4 and 2.0 give
    // 1.200, which meets a target of 1.3; a ratio equal to the target also meets it.
    const double ratio = *ta / *tb;
    std::printf("  %-32s / %-32s %6.3f  %s\n", a.c_str(), b.c_str(), ratio,
                ratio <= target ? "meets target" : "MISSES TARGET");
  }

  // The median over the repetitions.
  std::optional<double> Time(const std::string& name) const {
    // The library's own median is preferred. The single times serve when there was no repetition
    // and so no aggregate.
    if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
    const auto runs = times_.find(name);
    if (runs == times_.end()) return std::nullopt;
    std::vector<double> times = runs->second;
    std::sort(times.begin(), times.end());
    // Picks the middle of the sorted times, or the upper of the two middle ones: index 1 of three,
    // index 2 of four. An entry in times_ holds at least one value, so the index is valid.
    return times[times.size() / 2];
  }

  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  using Function = void (*)(benchmark::State&, Size);
  const std::pair<const char*, Function> kBenchmarks[] = {
      {"StretchHorizontal", StretchHorizontal}, {"StretchVertical", StretchVertical},
      {"Memcpy", Memcpy}, {"RoundTrip", RoundTrip}, {"RawWriteReadPlain", RawWriteReadPlain},
      {"RawWriteReadSynced", RawWriteReadSynced}};
  // Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered by
  // then. Wall time is used because waiting for the disk, as in fsync, hardly shows in CPU time.
  for (const auto& [name, function] : kBenchmarks)
    for (const Size& size : kSizes)
      benchmark::RegisterBenchmark((std::string(name) + "/" + SizeName(size)).c_str(), function,
                                   size)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The reporter's maps are filled during the run, so the ratios can only be printed after it.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
