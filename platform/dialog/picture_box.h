#pragma once
// A picture box with a persistent image: drawing goes into the image, which is
// kept while the box is hidden or covered; Refresh shows it on the window that
// holds the box. Positions and sizes are pixels of the window's scale.
#include <cstdint>

#include "platform/graphics/gdi.h"
#include "platform/graphics/surface.h"
#include "platform/windowing.h"

namespace platform {

class PictureBox {
 public:
  PictureBox(Gdi& gdi, ColorRef backColor);
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // The window the box is shown on; none for a hidden box.
  void ShowOn(SurfaceWindow* window) { window_ = window; }

  void Move(int32_t left, int32_t top);
  // A new size clears the persistent image to the background colour. A shown
  // box at (0, 0) of the window's size draws straight into the frame the
  // window shows, when the window offers it.
  void SetSize(int32_t width, int32_t height);
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  // No border: outer and inner (scale) sizes are the same.
  int32_t Width() const { return image_.width(); }
  int32_t Height() const { return image_.height(); }
  int32_t ScaleWidth() const { return image_.width(); }
  int32_t ScaleHeight() const { return image_.height(); }

  ColorRef BackColor() const { return backColor_; }
  HDC hDC() const { return dc_; }
  // The persistent image, with every drawing carried out.
  Surface& Image();
  const Surface& Image() const;

  // Fills the persistent image with the background colour.
  void Cls();
  // Shows the persistent image; a stretch that covers it all is left to the
  // window where the window can draw it itself to `precision`.
  void Refresh(StretchPrecision precision = StretchPrecision::WithinOneStep);

 private:
  Gdi& gdi_;
  ColorRef backColor_;
  Surface image_;
  HDC dc_;
  SurfaceWindow* window_ = nullptr;
  int32_t left_ = 0;
  int32_t top_ = 0;
};

}  // namespace platform
