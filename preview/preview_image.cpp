#include "preview/preview_image.h"

#include <algorithm>
#include <optional>

#include "platform/text/numbers.h"

namespace preview {
namespace {

// A position or size in whole pixels; a value no pixel grid can hold shows nothing.
int32_t WholePixels(float v) { return platform::RoundToInt32(v).value_or(0); }

}  // namespace

void PreviewImage::Move(float left, float top) {
  left_ = left;
  top_ = top;
}

void PreviewImage::SetSize(float width, float height) {
  width_ = width;
  height_ = height;
}

void PreviewImage::DrawOn(platform::Surface& window) const {
  const int32_t width = std::min(WholePixels(width_), picture_.width());
  const int32_t height = std::min(WholePixels(height_), picture_.height());
  if (width <= 0 || height <= 0) return;
  platform::BlockTransfer(window, WholePixels(left_), WholePixels(top_), width, height, picture_, 0,
                          0);
}

}  // namespace preview
