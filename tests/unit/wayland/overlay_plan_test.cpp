// How the saver's one picture, as large as the largest output, reaches every
// output on Wayland: at its own pixels, through the compositor's viewport, or
// scaled by the program to the output's buffer.
#include "platform/wayland/wayland_output_plan.h"

#include <gtest/gtest.h>

namespace {

using platform::wayland::LargestOutput;
using platform::wayland::OutputSize;
using platform::wayland::OverlayPlan;
using platform::wayland::PicturePixel;
using platform::wayland::PictureSize;
using platform::wayland::PlanOverlay;

TEST(WaylandOutputs, ThePictureIsAsLargeAsTheOutputWithTheMostPixels) {
  EXPECT_EQ(LargestOutput({}), (PictureSize{0, 0}));
  EXPECT_EQ(LargestOutput({{640, 480, 1}, {1920, 1080, 1}, {1280, 1024, 1}}),
            (PictureSize{1920, 1080}));
  // A tall output has more pixels than a wide one of smaller area.
  EXPECT_EQ(LargestOutput({{1920, 1080, 1}, {1200, 1920, 1}}), (PictureSize{1200, 1920}));
  // Of two equal ones the first.
  EXPECT_EQ(LargestOutput({{1024, 768, 1}, {768, 1024, 1}}), (PictureSize{1024, 768}));
}

TEST(WaylandOutputs, EachOverlayShowsTheWholePictureAtItsOutputsSize) {
  struct Case {
    const char* what;
    PictureSize picture;
    int32_t surfaceWidth, surfaceHeight, scale;
    bool viewporter;
    OverlayPlan plan;
  };
  const Case cases[] = {
      {"the largest output, one to one", {1920, 1080}, 1920, 1080, 1, true, {1920, 1080, 1, 0, 0}},
      {"the largest output at scale 2", {3840, 2160}, 1920, 1080, 2, false, {3840, 2160, 2, 0, 0}},
      {"a smaller output with a viewport", {1920, 1080}, 800, 600, 1, true,
       {1920, 1080, 1, 800, 600}},
      {"a smaller output without one", {1920, 1080}, 800, 600, 1, false, {800, 600, 1, 0, 0}},
      {"a scaled smaller output without one", {3840, 2160}, 1280, 720, 2, false,
       {2560, 1440, 2, 0, 0}},
      {"a scaled smaller output with one", {3840, 2160}, 1280, 720, 2, true,
       {3840, 2160, 1, 1280, 720}},
      {"a scale of 0 counts as 1", {800, 600}, 800, 600, 0, false, {800, 600, 1, 0, 0}},
      {"no size yet", {800, 600}, 0, 0, 1, true, {}},
      {"no picture", {0, 0}, 800, 600, 1, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanOverlay(c.picture, c.surfaceWidth, c.surfaceHeight, c.scale, c.viewporter), c.plan)
        << c.what;
}

TEST(WaylandOutputs, PointerPositionsArePixelsOfThePicture) {
  // One to one: whole pixels, a fraction of one is no movement.
  EXPECT_EQ(PicturePixel(10.0, 640, 640), 10.0f);
  EXPECT_EQ(PicturePixel(10.75, 640, 640), 10.0f);
  // A smaller output shows the whole picture, so its positions spread over it.
  EXPECT_EQ(PicturePixel(400.0, 800, 1920), 960.0f);
  // The far edge stays inside the picture.
  EXPECT_EQ(PicturePixel(800.0, 800, 1920), 1919.0f);
  EXPECT_EQ(PicturePixel(-3.0, 800, 1920), 0.0f);
  EXPECT_EQ(PicturePixel(5.0, 0, 1920), 0.0f);
}

}  // namespace
