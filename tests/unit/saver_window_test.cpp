// The saver window on the fake backend: load, display cycle, input and ending.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "music/sound_02.h"
#include "platform/graphics/bitmap_file.h"
#include "saver/cls_picture.h"
#include "saver/zolen_s.h"
#include "startup/command_line.h"
#include "startup/zolen_b.h"
#include "test_program.h"

namespace {

using platform::fake::ProgramEnded;

// Thrown from a DoEvents hook to leave the endless cycle at a chosen point.
struct StopHere {};

// Drives the saver window on the fake backend from its load through the display cycle to its end.
// Form_Load does not return while the cycle runs, so the tests work from the DoEvents hook: there
// they queue input, look at the screen, the pictures and the temporary bitmap, and throw StopHere
// to get out. An ending by the saver itself arrives as ProgramEnded instead, which is how the
// tests tell the two apart. The mode comes from the command line, and density, cursor state and
// music are globals that have to be set before Form_Load.
constexpr uint32_t kDesktopColour = 0x123456;

class SaverWindowTest : public testing::Test {
 protected:
  SaverWindowTest() {
    p.ui.screenWidth = 96;
    p.ui.screenHeight = 72;
    p.ui.desktop.resize(96, 72, kDesktopColour);
    // One pixel that differs from the rest lets a shifted or mirrored copy of the desktop be
    // noticed.
    p.ui.desktop.setPixel(5, 7, 0xABCDEF);
    Zolen_B::Density = 6;
  }

  // Runs `action` at the n-th DoEvents call (the first is the load event's own,
  // before the cycle; the later ones follow transition frames).
  void At(int call, std::function<void()> action) { actions_.push_back({call, std::move(action)}); }

  // Loads the saver window as Main does for `command`.
  void Load(const char16_t* command) {
    p.os.command = command;
    // Form_Load is called directly here, so the cursor is hidden by hand first. This is the
    // leading 0 in the showCursorArgs that the tests expect.
    if (Zolen_B::IsSaverMode(command)) Zolen_B::CursorState = p.ui.ShowCursor(0);
    // The count already includes the current call when the hook runs. Actions set for the same
    // call run in the order they were added, and one that throws leaves out those after it.
    p.ui.onDoEvents = [this] {
      for (auto& [when, action] : actions_)
        if (when == p.ui.doEventsCount) action();
    };
    // The pointer is set before Form_Load starts, because the actions use `saver` while that call
    // is still running.
    saver = std::make_unique<saver::Zolen_S>(p.sys);
    saver->Form_Load();
  }

  bool TemporaryFileExists() const {
    return std::filesystem::exists(p.Folder() / "Zolen_Mas.bmp");
  }
  std::vector<uint32_t> SpiActions() const {
    std::vector<uint32_t> actions;
    for (const auto& call : p.os.spiCalls) actions.push_back(call.action);
    return actions;
  }
  const platform::Surface& Screen() const { return p.ui.LastWindow()->Screen(); }

  TestProgram p;
  std::unique_ptr<saver::Zolen_S> saver;

 private:
  std::vector<std::pair<int, std::function<void()>>> actions_;
};

TEST_F(SaverWindowTest, LoadShowsTheFrozenDesktopTopmostOnAScreenSizedWindow) {
  At(1, [this] {
    const auto* window = p.ui.LastWindow();
    EXPECT_TRUE(window->Shown());
    EXPECT_EQ(window->Definition().title, u"Zolen_Main");
    EXPECT_EQ(window->Bounds(), (platform::Rect{0, 0, 96, 72}));
    // The window shows the desktop pixel for pixel, the odd one at 5, 7 included.
    EXPECT_EQ(Screen().pixels(), p.ui.desktop.pixels());
    EXPECT_EQ(saver->ScreenWidthPx, 96);
    EXPECT_EQ(saver->ScreenHeightPx, 72);
    EXPECT_EQ(saver->Master().Width(), 96);
    EXPECT_EQ(p.ui.calls.back(), "SetWindowPos " + std::to_string(saver->hWnd()) + " -1 0 0 0 0 19");
    throw StopHere{};
  });
  EXPECT_THROW(Load(u"/s"), StopHere);
}

// Stands in for a whole picture, so that many frames can be kept and compared cheaply. The pixels
// go in one after the other, so their order counts, and the product wraps at 64 bits.
uint64_t Hash(std::span<const uint32_t> pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : pixels) h = (h ^ v) * 1099511628211ull;
  return h;
}

// A file that does not load fails the test here, even when the caller is only polling.
uint64_t FileHash(const std::filesystem::path& path) {
  platform::Surface file;
  std::string error;
  EXPECT_TRUE(platform::LoadBitmapFile(path, file, error)) << error;
  return Hash(file.pixels());
}

TEST_F(SaverWindowTest, EachCycleSavesBringsInDrawsTheNextAndTakesAway) {
  // What one transition frame sees, as hashes: `picture` is the offscreen picture and `master` is
  // the image of Master.
  struct Frame {
    uint64_t picture;  // what the transitions copy from
    uint64_t file;
    uint64_t master;
  };
  std::vector<Frame> frames;
  // Set directly and not through At, since every frame is recorded and not just chosen ones.
  p.ui.onDoEvents = [&] {
    // The load event's own call comes before the first cycle, so it is not a transition frame.
    if (p.ui.doEventsCount == 1) return;
    const platform::Surface* picture =
        p.sys.gdi.SurfaceOf(saver::OffscreenPicture(p.sys.gdi).hDC);
    ASSERT_NE(picture, nullptr);
    frames.push_back({Hash(picture->pixels()), FileHash(p.Folder() / "Zolen_Mas.bmp"),
                      Hash(saver->Master().Image().pixels())});
    // With at most 22 frames in a cycle, 200 frames reach at least ten cycles, the last of them
    // possibly cut short.
    if (frames.size() == 200) throw StopHere{};
  };
  p.os.command = u"/s";
  saver = std::make_unique<saver::Zolen_S>(p.sys);
  EXPECT_THROW(saver->Form_Load(), StopHere);

  // Split into cycles by the picture on show.
  std::vector<std::vector<Frame>> cycles;
  for (const Frame& f : frames) {
    // A new cycle starts when the offscreen picture changes, which relies on two pictures in a row
    // being different.
    if (cycles.empty() || cycles.back().front().picture != f.picture) cycles.emplace_back();
    cycles.back().push_back(f);
  }
  ASSERT_GE(cycles.size(), 5u);
  std::map<size_t, int> lengths;
  // The last cycle is left out: StopHere may have cut it, and there is no next picture to compare
  // it with.
  for (size_t c = 0; c + 1 < cycles.size(); ++c) {
    const auto& cycle = cycles[c];
    const uint64_t next = cycles[c + 1].front().picture;
    EXPECT_EQ(cycle.front().file, cycle.front().picture) << "the picture is the file read back";
    // Counts the leading frames in which Master still equals the picture on show. These are the
    // entry transition; from the first difference on, the exit transition runs.
    size_t entry = 0;
    while (entry < cycle.size() && cycle[entry].master == cycle[entry].picture) ++entry;
    ASSERT_GT(entry, 0u) << "the entry transition shows the saved image";
    for (size_t i = 0; i < entry; ++i) EXPECT_EQ(cycle[i].file, cycle[i].picture);
    // Either file is accepted here because the write runs alongside the transition, so the frame
    // at which the new file appears is not fixed.
    for (size_t i = entry; i < cycle.size(); ++i) {
      EXPECT_EQ(cycle[i].master, next) << "during the exit transition Master holds the next image";
      EXPECT_TRUE(cycle[i].file == cycle[i].picture || cycle[i].file == next)
          << "the file holds the image on show or, once written, the next one";
    }
    ++lengths[cycle.size()];
  }
  // 96 x 72: a horizontal pair has 10 + 11 frames, a vertical pair 11 + 11.
  EXPECT_EQ(lengths.size(), 2u) << "the coin picks both pairs";
  EXPECT_TRUE(lengths.contains(21) && lengths.contains(22));
}

TEST_F(SaverWindowTest, TheNextBitmapIsWrittenWhileTheExitTransitionRuns) {
  // At the first frame after Master changed, the exit transition has begun; the
  // file reaches the new image while the transition is held at that frame.
  uint64_t shownMaster = 0;
  bool checked = false;
  p.ui.onDoEvents = [&] {
    if (p.ui.doEventsCount == 1) return;
    const uint64_t master = Hash(saver->Master().Image().pixels());
    // Zero means that no image has been noted yet; the first transition frame sets it.
    if (shownMaster == 0) shownMaster = master;
    if (master == shownMaster) return;
    // The limit turns a write that never comes into a failed test instead of an endless wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The transition cannot go on while this hook sleeps, so a file that is still old now has to
    // be finished by work running beside it. As FileHash fails on a file it cannot load, the
    // polling also requires a readable bitmap at each look.
    while (FileHash(p.Folder() / "Zolen_Mas.bmp") != master &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(FileHash(p.Folder() / "Zolen_Mas.bmp"), master);
    checked = true;
    throw StopHere{};
  };
  p.os.command = u"/s";
  saver = std::make_unique<saver::Zolen_S>(p.sys);
  EXPECT_THROW(saver->Form_Load(), StopHere);
  EXPECT_TRUE(checked);
}

// The screen after every transition frame of a saver run on a 96 x 72 screen.
std::vector<uint64_t> ScreensOfASaverRun(bool windowLendsItsFrame, bool& lent) {
  // Each run gets its own program, so both start alike. The frame by frame comparison needs both
  // runs to draw the same pictures.
  TestProgram program;
  program.ui.screenWidth = 96;
  program.ui.screenHeight = 72;
  program.ui.desktop.resize(96, 72, kDesktopColour);
  program.ui.lendFrames = windowLendsItsFrame;
  Zolen_B::Density = 6;
  // Declared ahead of the hook, which captures it by reference, and filled just before Form_Load.
  std::unique_ptr<saver::Zolen_S> s;
  std::vector<uint64_t> screens;
  program.ui.onDoEvents = [&] {
    screens.push_back(Hash(program.ui.LastWindow()->Screen().pixels()));
    // Overwritten at each frame, so the caller gets the state at the last one.
    lent = !s->Display().Image().ownsPixels();
    if (screens.size() == 120) throw StopHere{};
  };
  program.os.command = u"/s";
  s = std::make_unique<saver::Zolen_S>(program.sys);
  EXPECT_THROW(s->Form_Load(), StopHere);
  return screens;
}

// `lent` is checked after each run to prove that the two really took different paths; otherwise
// equal screens would say nothing.
TEST(SaverFrames, AreTheSameWhenDisplayDrawsStraightIntoTheWindowsFrame) {
  bool lent = false;
  const std::vector<uint64_t> inPlace = ScreensOfASaverRun(true, lent);
  EXPECT_TRUE(lent);
  const std::vector<uint64_t> copied = ScreensOfASaverRun(false, lent);
  EXPECT_FALSE(lent);
  EXPECT_EQ(inPlace, copied);
}

TEST_F(SaverWindowTest, WhenTheScreenChangesSizeTheNextCycleDrawsAtTheNewSize) {
  // Falls within the first cycle, so the new size arrives while pictures of the old size are in
  // use.
  At(8, [this] {
    p.ui.screenWidth = 120;
    p.ui.screenHeight = 60;
  });
  // The first cycle has at most 22 frames, so by this call a later one has long begun at the new
  // size.
  At(60, [this] {
    EXPECT_EQ(p.ui.LastWindow()->Bounds(), (platform::Rect{0, 0, 120, 60}));
    EXPECT_EQ(saver->ScreenWidthPx, 120);
    EXPECT_EQ(saver->ScreenHeightPx, 60);
    EXPECT_EQ(saver->Display().Width(), 120);
    EXPECT_EQ(saver->Master().Height(), 60);
    platform::Surface file;
    std::string error;
    ASSERT_TRUE(platform::LoadBitmapFile(p.Folder() / "Zolen_Mas.bmp", file, error)) << error;
    EXPECT_EQ(file.width(), 120);
    EXPECT_EQ(file.height(), 60);
    // The whole window shows the light field: no pixel of the old desktop is left.
    for (uint32_t pixel : Screen().pixels()) ASSERT_NE(pixel & 0xFFFFFF, kDesktopColour);
    throw StopHere{};
  });
  EXPECT_THROW(Load(u"/s"), StopHere);
}

// A 16-bit field holds at most 32767, so 40000 and 33000 are both drawn as 32767 while the window
// keeps the full size. The other side is only 24 pixels to keep the surfaces small.
TEST(SaverScreen, LargerThanTheSixteenBitFieldsIsCoveredAndDrawnOnTheirLargestSize) {
  struct Case {
    int32_t width, height;
    int16_t drawnWidth, drawnHeight;
  };
  for (const Case c : {Case{40000, 24, 32767, 24}, Case{24, 33000, 24, 32767}}) {
    SCOPED_TRACE(c.width);
    TestProgram q;
    q.ui.screenWidth = c.width;
    q.ui.screenHeight = c.height;
    q.ui.desktop.resize(c.width, c.height, kDesktopColour);
    q.os.command = u"/s";
    saver::Zolen_S s(q.sys);
    q.ui.onDoEvents = [&] {
      if (q.ui.doEventsCount == 1) {
        EXPECT_EQ(q.ui.LastWindow()->Bounds(), (platform::Rect{0, 0, c.width, c.height}));
        EXPECT_EQ(s.ScreenWidthPx, c.drawnWidth);
        EXPECT_EQ(s.ScreenHeightPx, c.drawnHeight);
        // The last pixel of the drawn area, column 32766 in the first case, already holds the
        // desktop, so the copy reaches right up to the limit.
        EXPECT_EQ(s.Display().Image().pixel(c.drawnWidth - 1, c.drawnHeight - 1) & 0xFFFFFF, kDesktopColour);
      } else {
        // The cycle runs: the first light field went through the bitmap file.
        platform::Surface file;
        std::string error;
        ASSERT_TRUE(platform::LoadBitmapFile(q.Folder() / "Zolen_Mas.bmp", file, error)) << error;
        EXPECT_EQ(file.width(), c.drawnWidth);
        EXPECT_EQ(file.height(), c.drawnHeight);
        throw StopHere{};
      }
    };
    EXPECT_THROW(s.Form_Load(), StopHere);
  }
}

TEST_F(SaverWindowTest, TwoCyclesLeaveOneOffscreenContextAndOneBitmap) {
  // A cycle has at most 22 frames at 96 x 72: the 50th frame is in the third.
  At(50, [] { throw StopHere{}; });
  EXPECT_THROW(Load(u"/s"), StopHere);
  // Later cycles add nothing to these counts, so a context or bitmap left behind by a cycle would
  // show here.
  EXPECT_EQ(p.gdi.LiveMemoryDCs(), 1u);
  EXPECT_EQ(p.gdi.LiveBitmaps(), 1u);
}

TEST_F(SaverWindowTest, AFolderThatCannotBeWrittenStallsOnTheDesktopAndAKeyStillEnds) {
  p.os.appPath = u"/nonexistent/zolen";
  Load(u"/s");  // returns: the cycle failed
  EXPECT_EQ(Screen().pixels(), p.ui.desktop.pixels());
  EXPECT_EQ(p.os.problems, (std::vector<std::string>{
                               "Zolen: the saver stays on its last frame: the temporary bitmap "
                               "Zolen_Mas.bmp cannot be written."}));
  // The cycle is over and Form_Load has returned, so the key is handled from WaitEvents and the
  // ending is thrown from there.
  p.ui.QueueKey('Q');
  EXPECT_THROW(p.ui.WaitEvents(1000), ProgramEnded);
  EXPECT_EQ(p.os.problems.size(), 1u) << "said once";
}

TEST_F(SaverWindowTest, AScreenTooWideForItsFieldIsDrawnOnAsFarAsTheFieldHolds) {
  struct Case {
    int32_t width, height;
    int16_t fieldWidth, fieldHeight;
  };
  // 32768 is the first size beyond the field and 32767 the last that fits, so the third case must
  // report no problem.
  const Case cases[] = {{40000, 8, 32767, 8}, {8, 32768, 8, 32767}, {32767, 4, 32767, 4}};
  for (const Case& c : cases) {
    TestProgram q;
    q.ui.screenWidth = c.width;
    q.ui.screenHeight = c.height;
    q.ui.desktop.resize(c.width, c.height, kDesktopColour);
    Zolen_B::Density = 6;
    q.os.command = u"/s";
    saver::Zolen_S s(q.sys);
    // The second call is the first transition frame, which shows that the cycle got going.
    q.ui.onDoEvents = [&] {
      if (q.ui.doEventsCount == 2) throw StopHere{};
    };
    EXPECT_THROW(s.Form_Load(), StopHere) << "the cycle runs";
    EXPECT_EQ(s.ScreenWidthPx, c.fieldWidth);
    EXPECT_EQ(s.ScreenHeightPx, c.fieldHeight);
    EXPECT_EQ(s.Master().Width(), c.fieldWidth);
    EXPECT_EQ(q.ui.LastWindow()->Bounds(), (platform::Rect{0, 0, c.width, c.height})) << "the window covers it all";
    EXPECT_TRUE(std::filesystem::exists(q.Folder() / "Zolen_Mas.bmp"));
    const bool fits = c.width == c.fieldWidth && c.height == c.fieldHeight;
    EXPECT_EQ(q.os.problems.size(), fits ? 0u : 1u);
    // StopHere leaves the saver loaded, so its unload handler is called by hand before `s` goes.
    s.Form_QueryUnload();
  }
}

TEST_F(SaverWindowTest, AKeyEndsOnTheNTFamily) {
  At(5, [this] {
    // Checked in mid-run, so that its absence afterwards means it was deleted and not that it was
    // never written.
    EXPECT_TRUE(TemporaryFileExists());
    p.ui.QueueKey('K');
  });
  EXPECT_THROW(Load(u"/s"), ProgramEnded);
  EXPECT_FALSE(TemporaryFileExists());
  EXPECT_TRUE(p.os.verifyCalls.empty());
  // The 0 is the hiding done in Load and the -1 the showing at the end. One balances the other,
  // which is why the state is back at 0.
  EXPECT_EQ(p.ui.showCursorArgs, (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(Zolen_B::CursorState, 0);
  ASSERT_EQ(SpiActions(), (std::vector<uint32_t>{97, 17}));
  // With True as -1, all bits set, the complement is 0.
  EXPECT_EQ(p.os.spiCalls[0].param, 0) << "True passes its complement";
  EXPECT_EQ(p.os.spiCalls[1].param, 1);
  EXPECT_TRUE(saver->IsUnloaded());
}

TEST_F(SaverWindowTest, TheSystemEndsTheSaverWithMusicStoppedAndTheBitmapDeleted) {
  using Ask = std::function<void(platform::WindowEvents&)>;
  // Both ways the system can end the window are tried: a request to close, and a window that is
  // already destroyed.
  const Ask asks[] = {[](platform::WindowEvents& e) { e.closeRequested(); },
                      [](platform::WindowEvents& e) { e.destroyed(); }};
  for (const Ask& ask : asks) {
    TestProgram q;
    q.ui.screenWidth = 48;
    q.ui.screenHeight = 36;
    q.os.platformId = 1;  // the 9x family: the system's ending asks no password
    // Kind 2 with a .wav file plays through PlaySound, so of the two calls counted below the first
    // starts the music and the second stops it.
    Sound_02::BgmKind = 2;
    Sound_02::BgmFile = u"/m/a.wav";
    q.os.command = u"/s";
    // Load is not used here, so the cursor is hidden by hand as it does.
    Zolen_B::CursorState = q.ui.ShowCursor(0);
    saver::Zolen_S s(q.sys);
    q.ui.onDoEvents = [&] {
      if (q.ui.doEventsCount == 5) ask(q.ui.LastWindow()->Events());
    };
    EXPECT_THROW(s.Form_Load(), ProgramEnded);
    EXPECT_FALSE(std::filesystem::exists(q.Folder() / "Zolen_Mas.bmp"));
    EXPECT_TRUE(q.os.verifyCalls.empty());
    ASSERT_EQ(q.media.playSoundCalls.size(), 2u);
    EXPECT_FALSE(q.media.playSoundCalls[1].name.has_value()) << "WavStop: a null name stops";
    EXPECT_TRUE(s.IsUnloaded());
  }
}

TEST_F(SaverWindowTest, OnThe9xFamilyAnAcceptedPasswordEndsWithTheCursorShown) {
  p.os.platformId = 1;
  // A 1 stands for an accepted password and a 0 for a refused one, taken in the order of the asks.
  p.os.passwordAnswers = {1};
  At(5, [this] { p.ui.QueueMouseDown(2, 3, 4); });
  EXPECT_THROW(Load(u"/s"), ProgramEnded);
  EXPECT_EQ(p.os.verifyCalls, (std::vector<platform::Handle>{saver->hWnd()}));
  EXPECT_EQ(p.ui.showCursorArgs, (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(p.ui.cursorCount, 0);
  EXPECT_EQ(SpiActions(), (std::vector<uint32_t>{97, 17}));
}

TEST_F(SaverWindowTest, ARefusedPasswordHidesTheCursorAgainAndTheCycleGoesOn) {
  p.os.platformId = 1;
  // Holds one answer only. The second ask, at call 40, finds none left and is accepted.
  p.os.passwordAnswers = {0};
  At(5, [this] { p.ui.QueueKey('K'); });
  At(6, [this] {
    // Hidden at the start, shown for the password, hidden again after the refusal.
    EXPECT_EQ(p.ui.showCursorArgs, (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(Zolen_B::CursorState, -1);
    EXPECT_TRUE(p.os.spiCalls.empty());
  });
  At(40, [this] { p.ui.QueueKey('K'); });  // accepted now
  EXPECT_THROW(Load(u"/s"), ProgramEnded);
  EXPECT_EQ(p.os.verifyCalls.size(), 2u);
  EXPECT_GE(p.ui.doEventsCount, 40) << "frames went on after the refusal";
  EXPECT_EQ(p.ui.cursorCount, 0);
}

TEST_F(SaverWindowTest, WithAnEmptyCommandLineMovementNeverEndsAndAClickEndsAtOnce) {
  p.os.platformId = 1;  // no password step outside saver mode either
  // In saver mode the step from 1, 1 to 50, 60 would end the program, as both coordinates change.
  At(3, [this] {
    p.ui.QueueMouseMove(1, 1);
    p.ui.QueueMouseMove(50, 60);
    p.ui.QueueMouseMove(3, 9);
  });
  At(4, [this] { p.ui.QueueMouseDown(1, 0, 0); });
  EXPECT_THROW(Load(u""), ProgramEnded);
  // The click ends the program within the call that delivers it; no further frame is drawn.
  EXPECT_EQ(p.ui.doEventsCount, 4);
  EXPECT_TRUE(p.os.verifyCalls.empty());
  // Load hides the cursor only in saver mode, and here the ending does not show it either.
  EXPECT_TRUE(p.ui.showCursorArgs.empty());
  EXPECT_EQ(SpiActions(), (std::vector<uint32_t>{17}));
}

TEST_F(SaverWindowTest, OnlyASecondMovementThatChangesBothCoordinatesEnds) {
  At(3, [this] {
    p.ui.QueueMouseMove(10, 10);   // recorded
    p.ui.QueueMouseMove(10, 300);  // x unchanged
    p.ui.QueueMouseMove(-50, 10);  // y unchanged
  });
  At(4, [this] {
    // The moves along one axis did not replace the recorded point, so later moves are still
    // compared with 10, 10. The move to 11, 11 then ends the program: one pixel on both axes is
    // enough.
    EXPECT_EQ(saver->MouseOrigin.X, 10);
    EXPECT_EQ(saver->MouseOrigin.Y, 10);
    p.ui.QueueMouseMove(11, 11);
  });
  EXPECT_THROW(Load(u"/s"), ProgramEnded);
  EXPECT_EQ(p.ui.doEventsCount, 4);
}

TEST_F(SaverWindowTest, AMovementRefusedByThePasswordIsRecordedAfresh) {
  p.os.platformId = 1;
  p.os.passwordAnswers = {0, 1};
  At(3, [this] {
    p.ui.QueueMouseMove(10, 10);
    p.ui.QueueMouseMove(20, 20);  // asks, refused
    // The refusal has dropped the recorded point. This move therefore sets a new one and does not
    // ask, although both coordinates differ from those before.
    p.ui.QueueMouseMove(30, 30);  // only recorded
  });
  At(4, [this] {
    EXPECT_EQ(p.os.verifyCalls.size(), 1u);
    EXPECT_EQ(saver->MouseOrigin.X, 30);
    p.ui.QueueMouseMove(40, 40);  // asks again, accepted
  });
  EXPECT_THROW(Load(u"/s"), ProgramEnded);
  EXPECT_EQ(p.os.verifyCalls.size(), 2u);
}

TEST_F(SaverWindowTest, ArrowKeysJumpTracksOnlyInCdMode) {
  // Kind 1 is the CD mode. Only there do the left arrow, 37, and the right arrow, 39, keep the
  // saver running; the up arrow and letters end it there too, and without a CD the arrows end it
  // like other keys.
  struct Case {
    int16_t kind;
    int16_t key;
    bool ends;
  } cases[] = {{1, 37, false}, {1, 39, false}, {1, 38, true}, {1, 'A', true},
               {0, 37, true},  {0, 39, true},  {2, 39, true}};
  for (const Case& c : cases) {
    TestProgram q;
    q.ui.screenWidth = 48;
    q.ui.screenHeight = 36;
    Zolen_B::Density = 6;
    Sound_02::BgmKind = c.kind;
    q.os.command = u"/s";
    int frameOfKey = 3;
    bool ended = false;
    q.ui.onDoEvents = [&] {
      if (q.ui.doEventsCount == frameOfKey) q.ui.QueueKey(c.key);
      // Three calls after the key the saver is taken to have survived it, and the endless cycle is
      // left.
      if (q.ui.doEventsCount == frameOfKey + 3) throw StopHere{};
    };
    saver::Zolen_S s(q.sys);
    // The exception that arrives gives the result: ProgramEnded when the key ended the saver,
    // StopHere when it went on.
    try {
      s.Form_Load();
    } catch (const ProgramEnded&) {
      ended = true;
    } catch (const StopHere&) {
    }
    EXPECT_EQ(ended, c.ends) << "kind " << c.kind << " key " << c.key;
  }
}

TEST_F(SaverWindowTest, MusicStartsByTheSourceAndTheFileEnding) {
  // Timer2 goes with the CD and Timer1 with an .mp3 file in kind 2, in upper or lower case. The
  // ending must stand at the very end, so a trailing space prevents it, and kind 0 starts neither
  // timer even when a file is named.
  struct Case {
    int16_t kind;
    const char16_t* file;
    bool timer1;
    bool timer2;
  } cases[] = {{1, u"", false, true},          {2, u"/m/a.mp3", true, false},
               {2, u"/m/a.Mp3", true, false},  {2, u"/m/a.wav", false, false},
               {2, u"/m/aWAV", false, false},  {2, u"/m/a.mid", false, false},
               {2, u"/m/a.mp3 ", false, false}, {0, u"/m/a.mp3", false, false}};
  for (const Case& c : cases) {
    TestProgram q;
    q.ui.screenWidth = 48;
    q.ui.screenHeight = 36;
    Sound_02::BgmKind = c.kind;
    Sound_02::BgmFile = c.file;
    q.os.command = u"/s";
    saver::Zolen_S s(q.sys);
    // Looks at the load event's own DoEvents call, so the timers must be set before the cycle
    // starts.
    q.ui.onDoEvents = [&] {
      EXPECT_EQ(s.Timer1().Enabled(), c.timer1) << "kind " << c.kind;
      EXPECT_EQ(s.Timer2().Enabled(), c.timer2) << "kind " << c.kind;
      throw StopHere{};
    };
    EXPECT_THROW(s.Form_Load(), StopHere);
  }
}

}  // namespace
