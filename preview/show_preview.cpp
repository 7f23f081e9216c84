#include "preview/show_preview.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/text/numbers.h"
#include "preview/zolen_r.h"
#include "startup/zolen_b.h"

namespace preview {
namespace {

// One side of the host in twips: its length in pixels times twips per pixel,
// rounded to a 16-bit integer. A host too large for that is a conversion error.
int16_t TwipsOf(int32_t low, int32_t high, float twipsPerPixel, const char* side) {
  const int64_t pixels = static_cast<int64_t>(high) - low;
  std::optional<int16_t> twips;
  if (std::optional<int32_t> length = platform::RoundToInt32(static_cast<double>(pixels)))
    twips = platform::RoundToInt16(static_cast<double>(*length) * twipsPerPixel);
  if (!twips)
    throw platform::ConversionError("the host window's " + std::string(side) + " of " +
                                    std::to_string(pixels) +
                                    " pixels is too large for the preview");
  return *twips;
}

}  // namespace

void ShowPreview(platform::System& sys, platform::Forms& forms, platform::Handle host) {
  platform::Windowing& ui = sys.ui;
  // The host's rectangle; it stays all zero when the handle names no window.
  platform::Rect rect;
  Zolen_B::ScratchResult = ui.GetWindowRect(host, rect);
  // The host's size in twips.
  const float twipsPerPixelX = ui.TwipsPerPixelX();
  const float twipsPerPixelY = ui.TwipsPerPixelY();
  const int16_t widthTwips = TwipsOf(rect.left, rect.right, twipsPerPixelX, "width");
  const int16_t heightTwips = TwipsOf(rect.top, rect.bottom, twipsPerPixelY, "height");
  // The preview window, loaded.
  Zolen_R* form = forms.Add(std::make_unique<Zolen_R>(sys));
  // A child window of the host.
  const int32_t style = ui.GetWindowLongA(form->hWnd(), platform::GWL_STYLE);
  Zolen_B::ScratchResult =
      ui.SetWindowLongA(form->hWnd(), platform::GWL_STYLE, style | platform::WS_CHILD);
  const platform::Handle previousParent = ui.SetParent(form->hWnd(), host);
  Zolen_B::ScratchResult = previousParent;
  // The window fills the host.
  form->Move(0, 0, widthTwips, heightTwips);
  // The image takes the host's size in pixels.
  form->Img_Prev().SetSize(widthTwips / twipsPerPixelX, heightTwips / twipsPerPixelY);
  form->Img_Prev().Move(0, 0);
  form->Show();
  // The window lives only inside its host: with no host, the desktop as host or
  // a host that refused it, there is nothing to show and no destruction to wait
  // for, so the program ends as it would then.
  if (ui.IsWindow(host) == 0 || host == ui.GetDesktopWindow() || previousParent == 0)
    form->Unload();
}

}  // namespace preview
