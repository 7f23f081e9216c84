#pragma once
// The preview window: a black window holding the still picture Img_Prev, made a
// child of the host window that asked for the preview.
#include <cstdint>
#include <memory>

#include "platform/forms.h"
#include "platform/system.h"
#include "preview/preview_image.h"

namespace preview {

inline constexpr char16_t kPreviewCaption[] = u"Preview Window";

class Zolen_R : public platform::Form {
 public:
  // Loads the window, hidden, with the preview picture in Img_Prev.
  explicit Zolen_R(platform::System& sys);
  ~Zolen_R() override;

  platform::Handle hWnd() const;
  // Position and size in twips; the window itself is sized in whole pixels.
  void Move(float left, float top, float width, float height);
  // Shows the window, not modally, with Img_Prev drawn on black at the size
  // and place they have now.
  void Show();

  // Unloads the form: runs Form_Unload, then the form is gone.
  void Unload();
  void Form_Unload();

  PreviewImage& Img_Prev() { return imgPrev_; }

 private:
  // Draws the window's whole image: black, with Img_Prev on it.
  void Present();

  platform::System& sys_;
  std::unique_ptr<platform::SurfaceWindow> window_;
  PreviewImage imgPrev_;
  int32_t widthPx_ = 0;
  int32_t heightPx_ = 0;
};

}  // namespace preview
