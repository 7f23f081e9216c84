#pragma once
// The preview window's image control: a position, a size and a picture drawn
// at its own size from the control's top-left corner, never stretched, clipped
// to the control. Positions and sizes are pixels of the window's scale.
#include <cstdint>
#include <utility>

#include "platform/graphics/surface.h"

namespace preview {

class PreviewImage {
 public:
  void SetPicture(platform::Surface picture) { picture_ = std::move(picture); }
  const platform::Surface& Picture() const { return picture_; }

  void Move(float left, float top);
  void SetSize(float width, float height);
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }

  // Draws the visible part of the picture onto `window`, the window's image.
  void DrawOn(platform::Surface& window) const;

 private:
  platform::Surface picture_;
  float left_ = 0;
  float top_ = 0;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace preview
