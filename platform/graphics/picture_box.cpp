/*
 * Keeps an image that is drawn into through a device context and presented at the box's position
 * on Refresh.
 */
#include "platform/graphics/picture_box.h"

namespace platform {

PictureBox::PictureBox(Gdi& gdi, ColorRef backColor)
    : gdi_(gdi), backColor_(backColor), dc_(gdi.AttachSurfaceDC(&image_)) {}

// Runs before image_ is destroyed, so the handle never outlives its surface.
PictureBox::~PictureBox() { gdi_.DetachSurfaceDC(dc_); }

void PictureBox::Move(int32_t left, int32_t top) {
  left_ = left;
  top_ = top;
  // Only a box at the window's origin draws into the window's own frame.
  if (left != 0 || top != 0) image_.detach();
}

void PictureBox::SetSize(int32_t width, int32_t height) {
  if (window_ && left_ == 0 && top_ == 0 &&
      window_->LendFrame(image_, width, height, ToPixel(backColor_)))
    return;
  // Also lets go of a frame lent earlier, since resize reuses only memory the surface owns.
  image_.resize(width, height, ToPixel(backColor_));
}

void PictureBox::Cls() { image_.clear(ToPixel(backColor_)); }

void PictureBox::Refresh() {
  if (window_) window_->Present(image_, left_, top_);
}

}  // namespace platform
