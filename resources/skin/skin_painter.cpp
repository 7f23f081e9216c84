/*
 * Provides the colour arithmetic and shape filling for the skin pictures. A caller describes a
 * shape by a signed distance function, and Fill samples it in pixel coordinates, mixes the colours
 * as doubles and rounds when storing the pixel.
 */
#include "resources/skin/skin_painter.h"

#include <algorithm>
#include <cmath>

namespace skin_tool {

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb FromHex(uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

uint32_t ToPixel(Rgb c) {
  auto channel = [](double v) {
    // Rounds before clamping, so 235.5 becomes 236 and -3 becomes 0.
    return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
  };
  return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

double RoundedRectDistance(double x, double y, double left, double top, double right,
                           double bottom, double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  // Distances from a core rectangle shrunk by the radius. For 95 x 22 and radius 4, point (0.5,
  // 0.5) gives 3.5 and 3.5, so the result is 4.95 - 4 = 0.95, outside the corner.
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

void Fill(platform::Surface& target, const std::function<double(double, double)>& distance,
          const std::function<Rgb(double, double)>& colour) {
  constexpr int kSamples = 4;
  for (int32_t y = 0; y < target.height(); ++y) {
    for (int32_t x = 0; x < target.width(); ++x) {
      Rgb sum;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
          if (distance(px, py) >= 0) continue;
          const Rgb c = colour(px, py);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++covered;
        }
      }
      // Leaves untouched pixels exact and avoids dividing by zero below.
      if (covered == 0) continue;
      // Averages the covered samples alone; coverage enters once, in the blend, where 4 of 16
      // samples give 0.25.
      const Rgb inside{sum.r / covered, sum.g / covered, sum.b / covered};
      const uint32_t old = target.pixel(x, y);
      const Rgb under = FromHex(old);
      target.setPixel(x, y, ToPixel(Mix(under, inside, covered / double(kSamples * kSamples))));
    }
  }
}

}  // namespace skin_tool
