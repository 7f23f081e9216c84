/*
 * These tests pin down how a window is put back on screen. KeptInside moves a rectangle into a
 * work area without resizing it, AreaAt picks the area that belongs to a point, and Intersection
 * cuts a monitor down to the usable desktop. Rectangles are left, top, right, bottom, with right
 * and bottom lying just outside.
 */
#include "platform/dialog/dialog_on_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Point;
using platform::Rect;

// A 1920 x 1080 monitor with a task bar of 40 pixels at its foot.
constexpr Rect kWork{0, 0, 1920, 1040};

TEST(DialogOnScreen, AWindowPastAnEdgeOfTheWorkAreaMovesInsideAtItsSize) {
  struct Case {
    const char* what;
    Rect window, area, kept;
  } cases[] = {
      {"inside already", {100, 100, 533, 356}, kWork, {100, 100, 533, 356}},
      {"touching the edges", {1487, 784, 1920, 1040}, kWork, {1487, 784, 1920, 1040}},
      {"past the right and the bottom", {1584, 832, 2017, 1088}, kWork, {1487, 784, 1920, 1040}},
      {"past the left and the top", {-151, -38, 282, 218}, kWork, {0, 0, 433, 256}},
      {"past the bottom only", {700, 1000, 1133, 1256}, kWork, {700, 784, 1133, 1040}},
      {"on a monitor left of the primary one", {-1100, 500, -667, 756}, {-1024, 0, 0, 738},
       {-1024, 482, -591, 738}},
      {"wider and taller than the area", {-50, -60, 1000, 700}, {0, 0, 800, 600}, {0, 0, 1050, 760}},
  };
  // Past the right and the bottom, the 433 x 256 window overhangs by 97 and 48, so 1584 becomes
  // 1487 and 832 becomes 784. A window too big for the area keeps its size and aligns left and
  // top, so it still overhangs on the right and at the bottom.
  for (const Case& c : cases) EXPECT_EQ(platform::KeptInside(c.window, c.area), c.kept) << c.what;
}

TEST(DialogOnScreen, TheAreaIsTheOneUnderThePointElseTheNearest) {
  // A primary monitor and a smaller one right of it, its top lower.
  const std::vector<Rect> areas = {{0, 0, 1920, 1080}, {1920, 200, 2944, 968}};
  struct Case {
    Point point;
    size_t area;
  } cases[] = {{{960, 540}, 0}, {{1919, 100}, 0}, {{1920, 300}, 1}, {{2500, 967}, 1},
               {{2000, -500}, 0}, {{2500, 150}, 1}, {{3500, 500}, 1}, {{-300, -300}, 0}};
  // The point {2000, -500} lies 700 above the second area but only about 506 from the corner of
  // the first, so the first wins.
  for (const Case& c : cases) {
    const auto found = platform::AreaAt(c.point, areas);
    ASSERT_TRUE(found) << c.point.x << "," << c.point.y;
    EXPECT_EQ(*found, areas[c.area]) << c.point.x << "," << c.point.y;
  }
  EXPECT_FALSE(platform::AreaAt({0, 0}, {}));
}

TEST(DialogOnScreen, TheWorkAreaOfAMonitorIsWhatItSharesWithTheDesktops) {
  EXPECT_EQ(platform::Intersection({1920, 0, 2944, 768}, {0, 0, 2944, 1050}), (Rect{1920, 0, 2944, 768}));
  EXPECT_EQ(platform::Intersection({0, 0, 1920, 1080}, {0, 30, 2944, 1080}), (Rect{0, 30, 1920, 1080}));
}

}  // namespace
