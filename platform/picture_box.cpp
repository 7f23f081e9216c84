/*
 * Holds an image surface that stays attached to a device context for the object's lifetime;
 * Refresh presents it at the stored position and does nothing without a window.
 */
#include "platform/picture_box.h"

namespace platform {

PictureBox::PictureBox(Gdi& gdi, ColorRef backColor)
    : gdi_(gdi), backColor_(backColor), dc_(gdi.AttachSurfaceDC(&image_)) {}

PictureBox::~PictureBox() { gdi_.DetachSurfaceDC(dc_); }

void PictureBox::Move(int32_t left, int32_t top) {
  left_ = left;
  top_ = top;
}

void PictureBox::SetSize(int32_t width, int32_t height) {
  image_.resize(width, height, ToPixel(backColor_));
}

void PictureBox::Cls() { image_.clear(ToPixel(backColor_)); }

void PictureBox::Refresh() {
  if (window_) window_->Present(image_, left_, top_);
}

}  // namespace platform
