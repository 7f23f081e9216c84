#include "preview/zolen_r.h"

#include <string>

#include "platform/jpeg.h"
#include "platform/text/numbers.h"
#include "resources/preview/preview_picture.h"
#include "startup/zolen_b.h"

namespace preview {
namespace {

constexpr platform::ColorRef kBlack = 0;

// Twips to whole pixels of the window; a size no window can have gives 0.
int32_t PixelsOf(float twips, float twipsPerPixel) {
  return platform::RoundToInt32(static_cast<double>(twips) / twipsPerPixel).value_or(0);
}

// The embedded picture. Bad data would be a broken build; the window then
// stays black rather than failing the preview.
platform::Surface PreviewPicture() {
  platform::Surface picture;
  std::string error;
  if (!platform::DecodeJpeg(preview_picture::kJpeg, preview_picture::kJpegSize, picture, error))
    return {};
  return picture;
}

}  // namespace

Zolen_R::Zolen_R(platform::System& sys) : sys_(sys) {
  platform::WindowEvents events;
  // Destroyed with the host window: nothing is left to show, so the form unloads.
  events.destroyed = [this] { Unload(); };
  window_ = sys_.ui.CreateSurfaceWindow({kPreviewCaption, platform::WindowKind::Preview, kBlack},
                                        std::move(events));
  imgPrev_.SetPicture(PreviewPicture());
  imgPrev_.SetSize(preview_picture::kWidth, preview_picture::kHeight);
}

Zolen_R::~Zolen_R() = default;

platform::Handle Zolen_R::hWnd() const { return window_->hWnd(); }

void Zolen_R::Move(float left, float top, float width, float height) {
  const float twipsPerPixelX = sys_.ui.TwipsPerPixelX();
  const float twipsPerPixelY = sys_.ui.TwipsPerPixelY();
  widthPx_ = PixelsOf(width, twipsPerPixelX);
  heightPx_ = PixelsOf(height, twipsPerPixelY);
  window_->SetBounds(PixelsOf(left, twipsPerPixelX), PixelsOf(top, twipsPerPixelY), widthPx_,
                     heightPx_);
}

void Zolen_R::Show() {
  Present();
  window_->Show();
}

void Zolen_R::Present() {
  platform::Surface image(widthPx_, heightPx_, platform::ToPixel(kBlack));
  imgPrev_.DrawOn(image);
  window_->Present(image, 0, 0);
}

void Zolen_R::Unload() {
  if (IsUnloaded()) return;
  Form_Unload();
  MarkUnloaded();
}

void Zolen_R::Form_Unload() {
  Zolen_B::ScratchResult = sys_.ui.PostMessageA(hWnd(), platform::WM_CLOSE, 0, 0);
}

}  // namespace preview
