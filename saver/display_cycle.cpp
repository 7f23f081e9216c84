// The saver window's load event and its endless display cycle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <system_error>

#include "music/sound_02.h"
#include "platform/graphics/bitmap_file.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text/numbers.h"
#include "saver/cls_picture.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace saver {
namespace {

// The screen's size in a 16-bit field: a screen larger than the field holds
// is drawn on as much of it as the field holds, while the window covers it all.
int16_t FitField(float pixels) {
  if (std::optional<int16_t> fitted = platform::RoundToInt16(pixels)) return *fitted;
  return pixels > 0 ? INT16_MAX : 0;
}

}  // namespace

void Zolen_S::Form_Load() {
  SizeToScreen();
  StartFirstLightField();
  // The desktop snapshot on Display; the captured pixels go at once.
  {
    platform::Handle desktopWindow = sys_.ui.GetDesktopWindow();
    platform::Surface desktop;
    if (sys_.ui.CaptureWindow(desktopWindow, desktop)) {
      platform::HDC desktopDc = sys_.gdi.AttachSurfaceDC(&desktop);
      Zolen_B::ScratchResult = sys_.gdi.BitBlt(display_.hDC(), 0, 0, ScreenWidthPx,
                                               ScreenHeightPx, desktopDc, 0, 0, platform::SRCCOPY);
      sys_.gdi.DetachSurfaceDC(desktopDc);
    }
  }
  // The background music: the CD with its watch, or the music file.
  switch (Sound_02::StartBgm(sys_)) {
    case Sound_02::BgmTimer::kCDWatch:
      timer2_.SetEnabled(true);
      break;
    case Sound_02::BgmTimer::kMP3Loop:
      timer1_.SetEnabled(true);
      break;
    case Sound_02::BgmTimer::kNone:
      break;
  }
  // Shown, with the frozen desktop painted from the persistent image.
  window_->Show();
  display_.Refresh();
  // Topmost, without moving, sizing or activating.
  Zolen_B::ScratchResult =
      sys_.ui.SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOMOVE | platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
  // Pending events are handled before the cycle starts.
  sys_.ui.DoEvents();
  // The cycle returns only by failing; the saver then stays on its last frame.
  try {
    RunSaver();
  } catch (const platform::Failure& failure) {
    sys_.os.ReportProblem(std::string("Zolen: the saver stays on its last frame: ") + failure.what() + ".");
  }
}

// The first part of the load event, also taken again when the screen changes size.
void Zolen_S::SizeToScreen() {
  sizedForWidth_ = sys_.ui.ScreenWidthPx();
  sizedForHeight_ = sys_.ui.ScreenHeightPx();
  const float twipsX = sys_.ui.TwipsPerPixelX();
  const float twipsY = sys_.ui.TwipsPerPixelY();
  // The window takes the screen's size in twips.
  const float screenWidthTwips = static_cast<float>(sys_.ui.ScreenWidthPx()) * twipsX;
  const float screenHeightTwips = static_cast<float>(sys_.ui.ScreenHeightPx()) * twipsY;
  const float windowWidthTwips = screenWidthTwips;
  const float windowHeightTwips = screenHeightTwips;
  // The screen size in pixels, computed in single precision.
  ScreenWidthPx = FitField(screenWidthTwips / twipsX);
  ScreenHeightPx = FitField(screenHeightTwips / twipsY);
  if ((ScreenWidthPx != sizedForWidth_ || ScreenHeightPx != sizedForHeight_) && !reportedOversize_) {
    reportedOversize_ = true;
    sys_.os.ReportProblem("Zolen: the screen is " + std::to_string(sizedForWidth_) + " x " +
                          std::to_string(sizedForHeight_) + " pixels; the saver draws on its first " +
                          std::to_string(ScreenWidthPx) + " x " + std::to_string(ScreenHeightPx) + ".");
  }
  // The window at (0, 0).
  window_->SetBounds(0, 0, static_cast<int32_t>(std::lround(windowWidthTwips / twipsX)),
                     static_cast<int32_t>(std::lround(windowHeightTwips / twipsY)));
  // Display covers the window; Master has the same size.
  display_.Move(0, 0);
  display_.SetSize(ScreenWidthPx, ScreenHeightPx);
  master_.SetSize(ScreenWidthPx, ScreenHeightPx);
}

void Zolen_S::DrawLightField() {
  lightField_.PlaceLights(sys_.random, master_);
  PaintLights();
}

void Zolen_S::PaintLights() {
  lightField_.PaintInto(master_.Image(), master_);
  master_.Refresh();
}

void Zolen_S::StartFirstLightField() {
  lightField_.FalloffExponent = 1;
  lightField_.MeasureFalloff(master_);
  lightField_.PlaceLights(sys_.random, master_);
  platform::Surface& image = master_.Image();
  try {
    firstLightField_ = std::async(std::launch::async, [this, &image] { lightField_.PaintInto(image, master_); });
  } catch (const std::system_error&) {
    // No thread to spare: painted here and now, a failure kept for the cycle.
    std::promise<void> painted;
    try {
      lightField_.PaintInto(image, master_);
      painted.set_value();
    } catch (...) {
      painted.set_exception(std::current_exception());
    }
    firstLightField_ = painted.get_future();
  }
}

void Zolen_S::FinishFirstLightField() {
  if (firstLightField_.valid()) firstLightField_.get();
  master_.Refresh();
}

void Zolen_S::RunSaver() {
  // The first image, unless the load event started it already with the same
  // falloff, for the same screen: that one is finished before the falloff is
  // set again, since it is read while it paints.
  const bool firstStarted = firstLightField_.valid();
  if (firstStarted) FinishFirstLightField();
  lightField_.FalloffExponent = 1;
  lightField_.MeasureFalloff(master_);
  if (!firstStarted) DrawLightField();
  StartSavingMaster();
  for (;;) {
    FinishSavingMaster();
    // The screen changed size (a monitor came or went): this cycle's image is
    // drawn again at the new size.
    if (sys_.ui.ScreenWidthPx() != sizedForWidth_ || sys_.ui.ScreenHeightPx() != sizedForHeight_) {
      SizeToScreen();
      lightField_.MeasureFalloff(master_);
      DrawLightField();
      StartSavingMaster();
      FinishSavingMaster();
    }
    saver::LoadPictureToDC(sys_, display_.hDC(), TemporaryBitmapPath());
    sys_.random.Randomize();
    const int coin = static_cast<int>(std::floor(sys_.random.Rnd() * 2.0f));
    if (coin == 0) {
      ZoomEnterH();
      DrawLightField();
      StartSavingMaster();
      ZoomLeaveH();
    } else {
      ZoomEnterV();
      DrawLightField();
      StartSavingMaster();
      ZoomLeaveV();
    }
  }
}

void Zolen_S::StartSavingMaster() {
  auto save = [this, path = TemporaryBitmapPath()] {
    return platform::SaveBitmapFile(master_.Image(), platform::ToFsPath(path),
                                    platform::Durability::Transient);
  };
  try {
    pendingSave_ = std::async(std::launch::async, save);
  } catch (const std::system_error&) {
    std::promise<bool> saved;  // no thread to spare: written here and now
    saved.set_value(save());
    pendingSave_ = saved.get_future();
  }
}

void Zolen_S::FinishSavingMaster() {
  if (!pendingSave_.valid() || !pendingSave_.get())
    throw platform::Failure("the temporary bitmap Zolen_Mas.bmp cannot be written");
}

}  // namespace saver
