/*
 * Builds the saver's window and ties its input, its closing and two timers to the methods of one
 * object. The callbacks hold a bare this, so the object must stay in place while the window and
 * timers exist. A close request and the window's destruction both lead to CloseSaver.
 */
#include "saver/zolen_s.h"

#include "music/sound_02.h"

namespace saver {
namespace {

constexpr platform::ColorRef kBlack = 0;
constexpr platform::ColorRef kLightGrey = 0xC0C0C0;
constexpr uint32_t kTimer1IntervalMs = 1000;
constexpr uint32_t kTimer2IntervalMs = 200;

}  // namespace

Zolen_S::Zolen_S(platform::System& sys)
    : sys_(sys),
      display_(sys.gdi, kBlack),
      master_(sys.gdi, kBlack),
      timer1_(sys.ui.Timers(), kTimer1IntervalMs, [this] { Timer1_Timer(); }),
      timer2_(sys.ui.Timers(), kTimer2IntervalMs, [this] { Timer2_Timer(); }) {
  platform::WindowEvents events;
  events.keyDown = [this](int16_t key, int16_t shift) { Form_KeyDown(key, shift); };
  events.mouseDown = [this](int16_t button, int16_t shift, float x, float y) {
    Display_MouseDown(button, shift, x, y);
  };
  events.mouseMove = [this](int16_t button, int16_t shift, float x, float y) {
    Display_MouseMove(button, shift, x, y);
  };
  events.closeRequested = [this] { CloseSaver(); };
  events.destroyed = [this] { CloseSaver(); };
  window_ = sys_.ui.CreateSurfaceWindow(
      {kSaverCaption, platform::WindowKind::Saver, kLightGrey}, std::move(events));
  // display_ is constructed before there is a window, so it is attached here.
  display_.ShowOn(window_.get());
}

Zolen_S::~Zolen_S() = default;

platform::Handle Zolen_S::hWnd() const { return window_->hWnd(); }

const std::u16string& Zolen_S::TemporaryBitmapPath() {
  if (!temporaryBitmap_) temporaryBitmap_.emplace(sys_.os.TemporaryFolder());
  return temporaryBitmap_->Path();
}

void Zolen_S::Timer1_Timer() { Sound_02::MP3Loop(sys_); }

void Zolen_S::Timer2_Timer() {
  Sound_02::CDWatch(sys_);
  // The flag is read after CDWatch has run; when it is false this timer stops its own ticks until
  // something enables it again.
  timer2_.SetEnabled(Sound_02::CDWatchOn != platform::kFalse);
}

}  // namespace saver
