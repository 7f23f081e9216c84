// Zolen_P: loading (layout, skin, values, opening animation), tiling the
// background, the pressed face, and unloading.
#include "music/sound_02.h"
#include "platform/text/numbers.h"
#include "settings_dialog/zolen_b_animation.h"
#include "settings_dialog/zolen_p.h"
#include "startup/zolen_b.h"

namespace settings_dialog {

// Each step that can fail checks its own outcome and the next step runs.
void Zolen_P::Form_Load() {
  const float tppX = sys_.ui.TwipsPerPixelX(), tppY = sys_.ui.TwipsPerPixelY();
  // 1, 2: a client area the size of the panel, centred over the owner while it
  // is shown, else on the screen (the primary monitor when there are several).
  const float width = static_cast<float>(Pic_B.Width() + platform::kFrameExtraWidthPx) * tppX;
  const float height = static_cast<float>(Pic_B.Height() + platform::kFrameExtraHeightPx) * tppY;
  platform::Rect screen = sys_.ui.PrimaryMonitorPx();
  if (platform::Rect owner; window_.owner != 0 && sys_.ui.IsWindowVisible(window_.owner) &&
                            sys_.ui.GetWindowRect(window_.owner, owner))
    screen = owner;
  const float screenLeft = static_cast<float>(screen.left) * tppX;
  const float screenTop = static_cast<float>(screen.top) * tppY;
  const float screenWidth = static_cast<float>(screen.right - screen.left) * tppX;
  const float screenHeight = static_cast<float>(screen.bottom - screen.top) * tppY;
  window_.Move(screenLeft + (screenWidth - width) / 2, screenTop + (screenHeight - height) / 2, width,
               height);

  TileBackground(Pic_B);  // 3

  for (LoopIndex = 0; LoopIndex <= 1; ++LoopIndex) Img_H[LoopIndex].SetPicture(Img_HH.Picture());
  for (LoopIndex = 1; LoopIndex <= 3; ++LoopIndex) {
    Img_Button[LoopIndex].SetPicture(Img_Off.Picture());
    lbl_Button[LoopIndex].SetMouseIcon(skin_.handCursor);
  }
  for (LoopIndex = 0; LoopIndex <= 2; ++LoopIndex) {
    Img_BGM[LoopIndex].SetPicture(Img_Opt_off.Picture());
    Img_BGM[LoopIndex].SetMouseIcon(skin_.handCursor);
    lbl_BGM[LoopIndex].SetMouseIcon(skin_.handCursor);
  }

  // 7, 8: a source outside 0..2 names no mark.
  if (platform::ImageControl* mark = Img_BGM.At(Sound_02::BgmKind))
    mark->SetPicture(Img_Opt_on.Picture());
  BGM_Repeat.SetEnabled(Sound_02::BgmKind == 1);
  lbl_Button[3].SetEnabled(Sound_02::BgmKind == 2);

  BGM_Repeat.SetText(platform::FormatHashHash(Sound_02::BgmRepeat));  // 9
  for (LoopIndex = 0; LoopIndex <= 20; ++LoopIndex)
    BGM_Repeat.AddItem(platform::FormatHashHash(LoopIndex));  // 10
  lbl_Fname.SetCaption(Sound_02::BgmFile);                     // 11

  // 12: a density outside the scroll bar's range leaves it at its value.
  VS_Den.SetValue(Zolen_B::Density);
  lbl_Den.SetCaption(platform::FormatDecimal(Zolen_B::Density));

  BGM_Repeat.SetMouseIcon(skin_.handCursor);  // 13
  lbl_URL.SetMouseIcon(skin_.handCursor);
  VS_Den.SetMouseIcon(skin_.handCursor);

  // 14: a coordinate outside the 16-bit range leaves its global as it was.
  platform::Point point;
  if (sys_.ui.GetCursorPos(point) == 0) {
    Zolen_B::CursorX = 0;
    Zolen_B::CursorY = 0;
  } else {
    if (auto x = platform::RoundToInt16(point.x)) Zolen_B::CursorX = *x;
    if (auto y = platform::RoundToInt16(point.y)) Zolen_B::CursorY = *y;
  }

  Zolen_B::AnimateOpen(sys_, window_.hWnd);                       // 15
  sys_.dialogs.SetScreenMousePointer(platform::MousePointer::Default);  // 16
}

void Zolen_P::TileBackground(platform::PictureBoxControl& Target) {
  // A tile without pixels would never advance.
  if (Pic_Mbl.Width() <= 0 || Pic_Mbl.Height() <= 0) return;
  int32_t X = 0, Y = 0;
  while (true) {
    Zolen_B::ScratchResult = sys_.gdi.BitBlt(Target.hDC(), X, Y, Pic_Mbl.Width(), Pic_Mbl.Height(),
                                             Pic_Mbl.hDC(), 0, 0, platform::SRCCOPY);
    if (Y > Target.Height()) {
      if (X > Target.Width()) break;
      X += Pic_Mbl.Width();
      Y = 0;
    } else {
      Y += Pic_Mbl.Height();
    }
  }
  Target.Refresh();
}

void Zolen_P::lbl_Button_MouseDown(int16_t Index, int16_t, int16_t, float, float) {
  if (platform::ImageControl* face = Img_Button.At(Index)) face->SetPicture(Img_On.Picture());
}

void Zolen_P::Form_Unload(int16_t&) { Zolen_B::AnimateClose(sys_, window_.hWnd); }

void Zolen_P::Unload() {
  if (IsUnloaded()) return;
  int16_t Cancel = 0;
  Form_Unload(Cancel);
  sys_.dialogs.Unload(window_);
  MarkUnloaded();
}

}  // namespace settings_dialog
