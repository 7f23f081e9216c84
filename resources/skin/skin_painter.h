#pragma once
// Anti-aliased drawing for the skin pictures: shapes given as coverage
// functions, sampled 4 x 4 per pixel.
#include <cstdint>
#include <functional>

#include "platform/graphics/surface.h"

namespace skin_tool {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);
Rgb FromHex(uint32_t rgb);
uint32_t ToPixel(Rgb c);

// Signed distance to a rounded rectangle (negative inside).
double RoundedRectDistance(double x, double y, double left, double top, double right,
                           double bottom, double radius);

// Paints `colour(x, y)` wherever `distance(x, y)` < 0, blending the edge over
// what the surface holds.
void Fill(platform::Surface& target, const std::function<double(double, double)>& distance,
          const std::function<Rgb(double, double)>& colour);

}  // namespace skin_tool
