#pragma once
// The preview window's picture, a 152 x 112 light field rendered at build time
// by zolen_render_preview and embedded in the program as JPEG data.
#include <cstddef>
#include <cstdint>

namespace preview_picture {

inline constexpr int kWidth = 152;
inline constexpr int kHeight = 112;

extern const uint8_t kJpeg[];
extern const std::size_t kJpegSize;

}  // namespace preview_picture
