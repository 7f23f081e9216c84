#pragma once
// The light field of the saver: lights placed at random on Master, and Master
// painted from them, each light falling off with its distance.
#include <array>
#include <cstdint>

#include "platform/dialog/picture_box.h"
#include "platform/graphics/surface.h"
#include "platform/runtime/random.h"

namespace saver {

class LightField {
 public:
  // The falloff distance for Master's size: a tenth of its diagonal.
  void MeasureFalloff(const platform::PictureBox& master);
  // The two halves of one image: the random lights, then the painted grid.
  void PlaceLights(platform::Random& random, const platform::PictureBox& master);
  // Paints into `image`, Master's, touching nothing else of the window: it
  // may run on another thread.
  void PaintInto(platform::Surface& image, const platform::PictureBox& master);

  double FalloffDistance = 0;
  int16_t FalloffExponent = 0;

  // Kept from one image to the next.
  std::array<std::array<float, 4>, 501> Lights{};
  float LightCount = 0;
  int16_t Brightness = 0;
  int16_t CellStep = 0;
};

}  // namespace saver
