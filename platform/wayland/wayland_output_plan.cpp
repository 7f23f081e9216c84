/*
 * Pure arithmetic on sizes, without state: it picks the picture's size, plans each overlay's
 * buffer, and maps the pointer back to the picture.
 */
#include "platform/wayland/wayland_output_plan.h"

#include <algorithm>
#include <cmath>

namespace platform::wayland {

PictureSize LargestOutput(const std::vector<OutputSize>& outputs) {
  PictureSize largest;
  int64_t largestArea = 0;
  for (const OutputSize& output : outputs) {
    // 64 bits, as the product of two 32-bit sides can overflow 32. An area of 0 does not beat the
    // start value, so an output without a mode is passed over.
    const int64_t area = static_cast<int64_t>(output.pixelWidth) * output.pixelHeight;
    if (area > largestArea) {
      largestArea = area;
      largest = {output.pixelWidth, output.pixelHeight};
    }
  }
  return largest;
}

OverlayPlan PlanOverlay(PictureSize picture, int32_t surfaceWidth, int32_t surfaceHeight,
                        int32_t scale, bool viewporter) {
  scale = std::max(scale, 1);
  const int32_t pixelWidth = surfaceWidth * scale;
  const int32_t pixelHeight = surfaceHeight * scale;
  if (picture.width <= 0 || picture.height <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0)
    return {};
  // The picture fits the output's pixels as they are.
  if (pixelWidth == picture.width && pixelHeight == picture.height)
    return {picture.width, picture.height, scale, 0, 0};
  // A 3840 x 2160 picture on a 1920 x 1080 surface of scale 1 keeps its full buffer, and the
  // compositor shrinks it.
  if (viewporter) return {picture.width, picture.height, 1, surfaceWidth, surfaceHeight};
  // The same case without a viewport gives a 1920 x 1080 buffer, into which the caller scales the
  // picture.
  return {pixelWidth, pixelHeight, scale, 0, 0};
}

float PicturePixel(double surfaceCoordinate, int32_t surfaceExtent, int32_t pictureExtent) {
  if (surfaceExtent <= 0) return 0;
  // With a surface 1920 wide and a picture 3840 wide, 100.5 becomes pixel 201; 1920 itself would
  // be 3840 and is held at 3839.
  const double pixel = std::floor(surfaceCoordinate * pictureExtent / surfaceExtent);
  return static_cast<float>(std::clamp(pixel, 0.0, std::max(pictureExtent - 1, 0) * 1.0));
}

}  // namespace platform::wayland
