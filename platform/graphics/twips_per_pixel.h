#pragma once
// Layout lengths are twips, 1440 to the inch, whatever the screen's resolution.
namespace platform {

inline constexpr double kTwipsPerInch = 1440;

inline float TwipsPerPixel(int dotsPerInch) { return static_cast<float>(kTwipsPerInch / dotsPerInch); }

}  // namespace platform
