/*
 * Chooses random lights and paints them onto an image. MeasureFalloff and PlaceLights fill the
 * fields that PaintInto reads, so both come before it, and neither may run while a paint is in
 * progress on another thread.
 */
#include "saver/light_field.h"

#include <cmath>
#include <vector>

#include "platform/text/numbers.h"
#include "platform/runtime/parallel.h"
#include "saver/light_field_draw.h"
#include "saver/light_field_paint.h"
#include "startup/zolen_b.h"

namespace saver {
namespace {

constexpr int32_t kMinLights = 5;
constexpr int32_t kLightCountRange = 10;
constexpr int32_t kMinBrightness = 55;
constexpr int32_t kBrightnessRange = 200;
constexpr int32_t kChannelRange = 3;
// The step used for a Density below 1: with no positive step the grid never
// advances (0) or stays empty (negative), and the saver would freeze or stay black.
constexpr int16_t kDefaultCellStep = 6;

}  // namespace

// An 800 x 600 picture has a diagonal of 1000, which gives a distance of 100.
void LightField::MeasureFalloff(const platform::PictureBox& master) {
  const double sh = master.ScaleHeight();
  const double sw = master.ScaleWidth();
  FalloffDistance = std::sqrt(sh * sh + sw * sw) / 10;
}

void LightField::PlaceLights(platform::Random& random, const platform::PictureBox& master) {
  random.Randomize();
  // A whole part of 0 gives 5 lights and one of 9 gives 14, well within the 501 slots of Lights.
  LightCount = static_cast<float>(WholePartOfDraw(random.Rnd(), kLightCountRange) + kMinLights);
  Brightness =
      static_cast<int16_t>(WholePartOfDraw(random.Rnd(), kBrightnessRange) + kMinBrightness);
  const int16_t count = platform::CInt16(LightCount);
  // Slots count from 1, and within a slot 1 is x, 2 is y and 3 is the channel, 1 to 3. Slots past
  // the count keep older lights, which PaintInto does not read.
  for (int16_t i = 1; i <= count; ++i) {
    random.Randomize();
    auto& light = Lights[i];
    light[1] = static_cast<float>(WholePartOfDraw(random.Rnd(), master.ScaleWidth()));
    light[2] = static_cast<float>(WholePartOfDraw(random.Rnd(), master.ScaleHeight()));
    light[3] = static_cast<float>(WholePartOfDraw(random.Rnd(), kChannelRange) + 1);
  }
}

void LightField::PaintInto(platform::Surface& image, const platform::PictureBox& master) {
  ClearGridMargins(image, platform::ToPixel(master.BackColor()));
  // Density is read anew for each image, so a change takes effect at the next paint.
  CellStep = Zolen_B::Density >= 1 ? Zolen_B::Density : kDefaultCellStep;
  const int16_t count = platform::CInt16(LightCount);
  // The lights are copied into a list counted from 0, so Lights[1] becomes lights[0].
  std::vector<LightSource> lights;
  lights.reserve(count);
  for (int16_t m = 1; m <= count; ++m) {
    lights.push_back({Lights[m][1], Lights[m][2], platform::CInt16(Lights[m][3])});
  }
  const LightFieldGrid grid{master.Width(), master.Height(), CellStep};
  const Falloff falloff{FalloffDistance, FalloffExponent, static_cast<double>(Brightness)};
  PaintLightField(image, grid, lights, falloff, platform::DefaultThreadCount());
}

}  // namespace saver
