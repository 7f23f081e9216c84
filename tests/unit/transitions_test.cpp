// The four stretch transitions of the saver window, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap_file.h"
#include "platform/files.h"
#include "saver/cls_picture.h"
#include "saver/zolen_s.h"
#include "test_images.h"
#include "test_program.h"

namespace {

using test_images::Numbered;

// The H kinds vary the width of the copied strip and the V kinds its height. Enter kinds hold the
// strip at the left or top edge, Leave kinds at the right or bottom edge.
enum class Kind { EnterH, LeaveH, EnterV, LeaveV };

// The source rectangle a transition copies in the frame with counter v.
struct SourceRect {
  int x, y, width, height;
};
// The counter v is the strip's size along the moving axis. LeaveV on a 120 x 90 picture with v =
// 18 gives {0, 72, 120, 18}, the bottom 18 rows.
SourceRect Source(Kind kind, int w, int h, int v) {
  switch (kind) {
    case Kind::EnterH: return {0, 0, v, h};
    case Kind::LeaveH: return {w - v, 0, v, h};
    case Kind::EnterV: return {0, 0, w, v};
    case Kind::LeaveV: return {0, h - v, w, v};
  }
  return {};
}

void RunTransition(saver::Zolen_S& s, Kind kind) {
  switch (kind) {
    case Kind::EnterH: s.ZoomEnterH(); break;
    case Kind::LeaveH: s.ZoomLeaveH(); break;
    case Kind::EnterV: s.ZoomEnterV(); break;
    case Kind::LeaveV: s.ZoomLeaveV(); break;
  }
}

// A saver window of the given screen size whose off-screen picture holds an
// image with a different value in every pixel.
class TransitionTest : public ::testing::Test {
 protected:
  void Prepare(int w, int h) {
    width = w;
    height = h;
    saver.ScreenWidthPx = static_cast<int16_t>(w);
    saver.ScreenHeightPx = static_cast<int16_t>(h);
    saver.Display().SetSize(w, h);
    p.ui.LastWindow()->SetBounds(0, 0, w, h);
    picture = Numbered(w, h);
    const std::filesystem::path path = p.Folder() / "picture.bmp";
    ASSERT_TRUE(platform::SaveBitmapFile(picture, path));
    saver::LoadPictureToDC(p.sys, saver.Display().hDC(), platform::FromFsPath(path));
  }
  const platform::Surface& Screen() const { return p.ui.LastWindow()->Screen(); }

  TestProgram p;
  // Declared after p because it is built from p.sys; members are destroyed in reverse, so the
  // saver also goes before the program it refers to.
  saver::Zolen_S saver{p.sys};
  platform::Surface picture;
  int width = 0;
  int height = 0;
};

// first and last are the values of v in the first and last frame, and step is negative for the
// exits.
struct FramesCase {
  const char* name;
  Kind kind;
  int width, height;
  int first, last, step, frames;
};

class TransitionFramesTest : public TransitionTest,
                             public ::testing::WithParamInterface<FramesCase> {};

TEST_P(TransitionFramesTest, EveryFrameShowsTheStretchedStripThenServesEvents) {
  const FramesCase& c = GetParam();
  Prepare(c.width, c.height);
  int frame = 0;
  const int presentsBefore = p.ui.LastWindow()->PresentCount();
  platform::Surface expected(c.width, c.height);
  // The transition serves events after each frame, so this handler sees every frame while it is on
  // screen. A failed ASSERT returns from the handler before ++frame, so the final frame count
  // fails as well.
  p.ui.onDoEvents = [&] {
    const int v = c.first + frame * c.step;
    const SourceRect r = Source(c.kind, c.width, c.height, v);
    platform::StretchTransfer(expected, 0, 0, c.width, c.height, picture, r.x, r.y, r.width,
                              r.height);
    // Exactly one present per frame: an extra or a missing one would show as flicker or a skipped
    // step.
    ASSERT_EQ(p.ui.LastWindow()->PresentCount(), presentsBefore + frame + 1) << "frame " << frame;
    ASSERT_TRUE(Screen().pixels() == expected.pixels()) << "frame " << frame << ", v " << v;
    ++frame;
  };
  RunTransition(saver, c.kind);
  EXPECT_EQ(frame, c.frames);
  // Checks the table row against itself: 171 + 106 * 8 = 1019 for the first one.
  EXPECT_EQ(c.first + (c.frames - 1) * c.step, c.last);
}

// Entries start at a sixth of the size, rounded, and grow while they still fit: 1024 / 6 gives
// 171, and after 1019 the next value, 1027, is too wide. Exits start at the full size and stop
// before falling below the sixth: after 176 comes 168, less than 171.
INSTANTIATE_TEST_SUITE_P(
    Screens, TransitionFramesTest,
    ::testing::Values(
        FramesCase{"EnterH1024x768", Kind::EnterH, 1024, 768, 171, 1019, 8, 107},
        FramesCase{"LeaveH1024x768", Kind::LeaveH, 1024, 768, 1024, 176, -8, 107},
        FramesCase{"EnterV1024x768", Kind::EnterV, 1024, 768, 128, 764, 6, 107},
        FramesCase{"LeaveV1024x768", Kind::LeaveV, 1024, 768, 768, 132, -6, 107},
        // The horizontal entry never reaches the full width; the vertical one does.
        FramesCase{"EnterH1152x864", Kind::EnterH, 1152, 864, 192, 1144, 8, 120},
        FramesCase{"EnterV1152x864", Kind::EnterV, 1152, 864, 144, 864, 6, 121},
        // 1023 / 6 = 170.5 rounds to the even 170.
        FramesCase{"EnterHHalfSixth", Kind::EnterH, 1023, 60, 170, 1018, 8, 107},
        FramesCase{"LeaveHHalfSixth", Kind::LeaveH, 1023, 60, 1023, 175, -8, 107},
        FramesCase{"EnterVHalfSixth", Kind::EnterV, 40, 771, 128, 770, 6, 108},
        FramesCase{"LeaveVHalfSixth", Kind::LeaveV, 40, 771, 771, 129, -6, 108}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TransitionTest, AWindowThatStretchesItselfGetsEveryFrameFromTheOnePicture) {
  Prepare(120, 90);
  p.ui.stretchesOnItsOwn = true;
  std::vector<SourceRect> shown;
  std::vector<platform::StretchPrecision> precisions;
  p.ui.onDoEvents = [&] {
    const auto& stretches = p.ui.LastWindow()->Stretches();
    ASSERT_EQ(stretches.size(), shown.size() + 1) << "frame " << shown.size();
    const platform::PixelArea& s = stretches.back().source;
    EXPECT_EQ(stretches.back().target, (platform::PixelArea{0, 0, 120, 90}));
    EXPECT_EQ(stretches.back().content, stretches.front().content);
    shown.push_back({s.x, s.y, s.width, s.height});
    precisions.push_back(stretches.back().precision);
  };
  saver.ZoomLeaveV();
  ASSERT_EQ(shown.size(), 13u);  // 90, 84, ..., 18
  for (size_t i = 0; i < shown.size(); ++i) {
    const SourceRect r = Source(Kind::LeaveV, 120, 90, 90 - 6 * static_cast<int>(i));
    EXPECT_EQ(shown[i].y, r.y);
    EXPECT_EQ(shown[i].height, r.height);
    // The first frame and the one that stays on screen are exact.
    const bool end = i == 0 || i + 1 == shown.size();
    EXPECT_EQ(precisions[i], end ? platform::StretchPrecision::Exact
                                 : platform::StretchPrecision::WithinOneStep)
        << "frame " << i;
  }
  // The persistent image still holds the last frame, drawn when it is used.
  platform::Surface last(120, 90);
  platform::StretchTransfer(last, 0, 0, 120, 90, picture, 0, 72, 120, 18);
  EXPECT_TRUE(saver.Display().Image().pixels() == last.pixels());
  EXPECT_TRUE(Screen().pixels() == last.pixels());
}

// Where the window stretches itself, the frames between may come within a
// source column or row; the first and the last of every transition are asked
// exact (1152 x 864: the vertical entry ends on the whole picture, the
// horizontal one a column short of it).
TEST_F(TransitionTest, TheEndsOfEveryTransitionAreAskedExact) {
  Prepare(1152, 864);
  p.ui.stretchesOnItsOwn = true;
  for (Kind kind : {Kind::EnterH, Kind::LeaveH, Kind::EnterV, Kind::LeaveV}) {
    const size_t before = p.ui.LastWindow()->Stretches().size();
    RunTransition(saver, kind);
    const auto& stretches = p.ui.LastWindow()->Stretches();
    ASSERT_GT(stretches.size(), before + 2);
    for (size_t i = before; i < stretches.size(); ++i) {
      const bool end = i == before || i + 1 == stretches.size();
      EXPECT_EQ(stretches[i].precision, end ? platform::StretchPrecision::Exact
                                            : platform::StretchPrecision::WithinOneStep)
          << "transition " << static_cast<int>(kind) << ", frame " << i - before;
    }
  }
}

TEST_F(TransitionTest, ExitTransitionsStartWithTheWholePictureUnstretched) {
  Prepare(120, 90);
  for (Kind kind : {Kind::LeaveH, Kind::LeaveV}) {
    // Wipes what the previous kind left on the display, so a match can only come from this
    // transition's own first frame.
    saver.Display().Cls();
    int frame = 0;
    p.ui.onDoEvents = [&] {
      if (frame++ == 0) {
        EXPECT_TRUE(Screen().pixels() == picture.pixels());
      }
    };
    RunTransition(saver, kind);
    // Shows that the handler ran, and so that the comparison was made, and that the transition
    // went on after it.
    EXPECT_GT(frame, 1);
  }
}

TEST_F(TransitionTest, EntryTransitionStartsWithTheLeftSixthOverTheWholeScreen) {
  Prepare(120, 90);
  int frame = 0;
  p.ui.onDoEvents = [&] {
    // Only the first frame is compared; later calls just count. One row is enough because a
    // horizontal entry does not scale the height.
    if (frame++ != 0) return;
    // 20 source columns over 120: every source column fills 6 screen columns.
    for (int x = 0; x < 120; ++x) EXPECT_EQ(Screen().pixel(x, 45), picture.pixel(x / 6, 45));
  };
  saver.ZoomEnterH();
  EXPECT_EQ(frame, 13);  // 20, 28, ..., 116
}

}  // namespace
