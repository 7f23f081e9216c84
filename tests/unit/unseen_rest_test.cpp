// The display cycle rests while nobody can see the saver window: no frame, no
// image, no file, while timers and input are served; it goes on where it rested.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/timers.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"
#include "test_program.h"

namespace {

using platform::fake::ProgramEnded;

// Thrown from the DoEvents hook to break out of Form_Load after enough frames. Its own type keeps
// it apart from ProgramEnded, so a saver that ends early fails the expectation in Run.
struct StopHere {};

constexpr int kPresentsRecorded = 60;
// The rest starts after this DoEvents call, within the first entry transition.
constexpr int kRestFrom = 5;

// Xor followed by multiplication makes the result depend on the order of the pixels as well as
// their values; the unsigned arithmetic wraps on overflow.
uint64_t Hash(std::span<const uint32_t> pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : pixels) h = (h ^ v) * 1099511628211ull;
  return h;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saver on a 96 x 72 fake screen.
struct SaverRun {
  SaverRun() {
    p.ui.screenWidth = 96;
    p.ui.screenHeight = 72;
    p.ui.desktop.resize(96, 72, 0x123456);
    // Form_Load is called directly and Main never runs, so the value that the TestProgram
    // constructor set to 0 is filled in by hand.
    Zolen_B::Density = 6;
    p.os.command = u"/s";
  }

  platform::fake::FakeSurfaceWindow& Window() { return *p.ui.LastWindow(); }

  // Runs the saver until kPresentsRecorded frames were shown, calling `hook` at
  // every DoEvents; returns the screen after each frame.
  std::vector<uint64_t> Run(const std::function<void()>& hook) {
    std::vector<uint64_t> screens;
    int presents = 0;
    p.ui.onDoEvents = [&] {
      // A DoEvents call without a new present adds nothing, so the calls made during a rest leave
      // the recorded sequence unchanged.
      if (Window().PresentCount() != presents) {
        presents = Window().PresentCount();
        screens.push_back(Hash(Window().Screen().pixels()));
      }
      hook();
      if (screens.size() == kPresentsRecorded) throw StopHere{};
    };
    saver = std::make_unique<saver::Zolen_S>(p.sys);
    EXPECT_THROW(saver->Form_Load(), StopHere);
    return screens;
  }

  TestProgram p;
  // Declared after p so that it is destroyed first, while the fake system it was built on still
  // exists.
  std::unique_ptr<saver::Zolen_S> saver;
};

TEST(UnseenRest, MakesNoFrameNoImageAndNoFileButTicksTimersAndGoesOnWhereItRested) {
  // The reference: the same saver with no rest. Only frames are compared, not the times at which
  // they appeared.
  const std::vector<uint64_t> unrested = SaverRun().Run([] {});

  SaverRun run;
  auto& p = run.p;
  auto Window = [&run]() -> platform::fake::FakeSurfaceWindow& { return run.Window(); };

  int ticks = 0;
  platform::Timer watch(p.ui.Timers(), 200, [&] { ++ticks; });
  watch.SetEnabled(true);
  struct AtRest {
    int presents, stretches, ticks;
    uint64_t master, screen, startMs;
    std::string file;
  } at{};
  int wakes = 0;
  const std::vector<uint64_t> rested = run.Run([&] {
    // The snapshot is taken in the same call that hides the window, so whatever changes afterwards
    // happened during the rest.
    if (p.ui.doEventsCount == kRestFrom) {
      Window().seen = false;
      p.ui.msPerDoEvents = 0;  // time passes only while the rest sleeps
      at = {Window().PresentCount(), static_cast<int>(Window().Stretches().size()), ticks,
            Hash(run.saver->Master().Image().pixels()), Hash(Window().Screen().pixels()), p.ui.nowMs,
            Bytes(p.Folder() / "Zolen_Mas.bmp")};
      return;
    }
    if (Window().seen) return;
    ++wakes;
    EXPECT_EQ(Window().PresentCount(), at.presents) << "no frame while unseen";
    EXPECT_EQ(Hash(Window().Screen().pixels()), at.screen);
    EXPECT_EQ(Hash(run.saver->Master().Image().pixels()), at.master) << "no image computed";
    // Over 60 seconds of fake time the 200 ms timer must tick 300 times, and at most 300 + 60 + 2
    // = 362 wakes are allowed. A rest that polled without sleeping would go past that limit.
    if (p.ui.nowMs - at.startMs >= 60'000) {
      EXPECT_EQ(Bytes(p.Folder() / "Zolen_Mas.bmp"), at.file) << "no file written";
      EXPECT_EQ(ticks - at.ticks, 60'000 / 200) << "the timers tick through the rest";
      EXPECT_LE(wakes, 60'000 / 200 + 60 + 2) << "the rest sleeps until a tick or a check is due";
      // Makes the window visible again and lets each DoEvents call advance the clock, so the cycle
      // can run on to the 60th frame.
      Window().seen = true;
      p.ui.msPerDoEvents = 16;
    }
  });
  EXPECT_TRUE(Window().seen) << "the rest ended";
  EXPECT_EQ(rested, unrested) << "the frames go on from where they rested";
}

TEST(UnseenRest, InputEndsTheSaverDuringTheRest) {
  SaverRun run;
  auto& p = run.p;
  auto Window = [&run]() -> platform::fake::FakeSurfaceWindow& { return run.Window(); };
  // Stays at -1 if the rest is never reached, which no present count can equal.
  int presentsAtRest = -1;
  p.ui.onDoEvents = [&] {
    if (p.ui.doEventsCount == kRestFrom) {
      Window().seen = false;
      presentsAtRest = Window().PresentCount();
    }
    // The key comes 20 calls into the rest, at call 25, so input has to be served while no frames
    // are made.
    if (p.ui.doEventsCount == kRestFrom + 20) p.ui.QueueKey('K');
  };
  run.saver = std::make_unique<saver::Zolen_S>(p.sys);
  EXPECT_THROW(run.saver->Form_Load(), ProgramEnded);
  EXPECT_FALSE(Window().seen);
  // The key ends the saver straight from the rest: no further frame is shown, and the form is
  // still unloaded and its bitmap deleted.
  EXPECT_EQ(Window().PresentCount(), presentsAtRest);
  EXPECT_TRUE(run.saver->IsUnloaded());
  EXPECT_FALSE(std::filesystem::exists(p.Folder() / "Zolen_Mas.bmp"));
}

}  // namespace
