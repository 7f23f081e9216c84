/*
 * Keeps a box's drawing in one image, where a stretch may stay pending on the device context until
 * a method needs the pixels and settles it.
 */
#include "platform/dialog/picture_box.h"

namespace platform {

PictureBox::PictureBox(Gdi& gdi, ColorRef backColor)
    : gdi_(gdi), backColor_(backColor), dc_(gdi.AttachSurfaceDC(&image_, StretchTiming::WhenUsed)) {}

// The context holds the address of image_, so it is detached before that member is destroyed.
PictureBox::~PictureBox() { gdi_.DetachSurfaceDC(dc_); }

Surface& PictureBox::Image() {
  gdi_.Settle(dc_);
  return image_;
}

const Surface& PictureBox::Image() const {
  gdi_.Settle(dc_);
  return image_;
}

void PictureBox::Move(int32_t left, int32_t top) {
  gdi_.Settle(dc_);
  left_ = left;
  top_ = top;
  // Only a box at the window's origin draws into the window's own frame.
  if (left != 0 || top != 0) image_.detach();
}

void PictureBox::SetSize(int32_t width, int32_t height) {
  gdi_.Settle(dc_);
  if (window_ && left_ == 0 && top_ == 0 &&
      window_->LendFrame(image_, width, height, ToPixel(backColor_)))
    return;
  image_.resize(width, height, ToPixel(backColor_));
}

// Image() settles first, so no earlier stretch is left to land on the cleared pixels.
void PictureBox::Cls() { Image().clear(ToPixel(backColor_)); }

void PictureBox::Refresh(StretchPrecision precision) {
  if (!window_) return;
  // The stretch is offered unsettled; if the window declines, Image() below carries it out and the
  // finished pixels are presented.
  if (const PendingStretch* stretch = gdi_.PendingStretchOf(dc_);
      stretch && window_->PresentStretch(*stretch->image, stretch->content, stretch->source,
                                         {left_, top_, image_.width(), image_.height()}, precision))
    return;
  window_->Present(Image(), left_, top_);
}

}  // namespace platform
