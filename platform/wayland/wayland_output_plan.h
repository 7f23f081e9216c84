#pragma once
// The geometry of the saver on Wayland, apart from the protocol: the picture
// the logic draws is as large as the largest output, and every output shows
// all of it, scaled to its own size.
#include <cstdint>
#include <vector>

namespace platform::wayland {

// An output as the compositor describes it: its current mode in pixels (as
// the output shows them, after its transform) and its integer scale.
struct OutputSize {
  int32_t pixelWidth = 0;
  int32_t pixelHeight = 0;
  int32_t scale = 1;
};

struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The largest output by pixel count (the first of equal ones); 0 x 0 for none.
PictureSize LargestOutput(const std::vector<OutputSize>& outputs);

// How one overlay surface shows the picture: a buffer of its own size and
// scale, or, where the compositor offers a viewport, the picture's own pixels
// with a destination size the compositor scales them to.
struct OverlayPlan {
  int32_t bufferWidth = 0;
  int32_t bufferHeight = 0;
  int32_t bufferScale = 1;
  // The viewport's destination in surface units; 0 x 0 for no viewport.
  int32_t viewportWidth = 0;
  int32_t viewportHeight = 0;
  bool operator==(const OverlayPlan&) const = default;
};

// `surfaceWidth` x `surfaceHeight`: the size the compositor gave the overlay,
// in surface units; `scale`: the output's scale.
OverlayPlan PlanOverlay(PictureSize picture, int32_t surfaceWidth, int32_t surfaceHeight,
                        int32_t scale, bool viewporter);

// A pointer position on an overlay (surface units) as a pixel of the picture.
float PicturePixel(double surfaceCoordinate, int32_t surfaceExtent, int32_t pictureExtent);

}  // namespace platform::wayland
