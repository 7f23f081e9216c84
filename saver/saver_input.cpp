// Input of the saver window and the one way the saver ends.
#include "music/sound_02.h"
#include "saver/saver_running.h"
#include "saver/zolen_s.h"
#include "startup/command_line.h"
#include "startup/is_win_nt.h"
#include "startup/zolen_b.h"

namespace saver {
namespace {

constexpr int16_t kLeftArrow = 37;
constexpr int16_t kRightArrow = 39;

}  // namespace

void Zolen_S::Display_MouseDown(int16_t, int16_t, float, float) { EndSaver(); }

void Zolen_S::Display_MouseMove(int16_t, int16_t, float x, float y) {
  if (sys_.os.Command().empty()) return;
  if (MouseOrigin.Recorded == platform::kFalse) {
    MouseOrigin.X = x;
    MouseOrigin.Y = y;
    MouseOrigin.Recorded = platform::kTrue;
    return;
  }
  if (x == MouseOrigin.X || y == MouseOrigin.Y) return;
  EndSaver();
  MouseOrigin.Recorded = platform::kFalse;
}

void Zolen_S::Form_KeyDown(int16_t keyCode, int16_t) {
  if (Sound_02::BgmKind == 1 && keyCode == kLeftArrow) {
    Sound_02::CDPrevTrack(sys_);
  } else if (Sound_02::BgmKind == 1 && keyCode == kRightArrow) {
    Sound_02::CDNextTrack(sys_);
  } else {
    EndSaver();
  }
}

void Zolen_S::EndSaver() {
  const bool saverMode = Zolen_B::IsSaverMode(sys_.os.Command());
  const bool winNT = Zolen_B::IsWinNT(sys_) != platform::kFalse;

  // The password, in saver mode on the 9x family.
  if (saverMode && !winNT) {
    Zolen_B::CursorState = sys_.ui.ShowCursor(Zolen_B::CursorState.value_or(0));
    if (sys_.os.VerifyScreenSavePwd(hWnd()) == 0) {
      Zolen_B::CursorState = sys_.ui.ShowCursor(0);
      return;
    }
  }
  CloseSaver();
}

void Zolen_S::CloseSaver() {
  const bool saverMode = Zolen_B::IsSaverMode(sys_.os.Command());
  const bool winNT = Zolen_B::IsWinNT(sys_) != platform::kFalse;
  // The CD, unless its watch has switched itself off, and the music file.
  const bool cdWatching = timer2_.Enabled();
  if (cdWatching) timer2_.SetEnabled(false);
  Sound_02::StopBgm(sys_, cdWatching);
  // The saver-mode flags and the cursor.
  if (saverMode) {
    saver::SetSaverRunning(sys_, platform::kTrue);
    if (winNT) Zolen_B::CursorState = sys_.ui.ShowCursor(Zolen_B::CursorState.value_or(0));
  }
  // Screen-saver activation on, in every mode.
  Zolen_B::ScratchResult =
      sys_.os.SystemParametersInfoA(platform::SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
  // Unloaded, then the program ends at once.
  Form_QueryUnload();
  MarkUnloaded();
  sys_.ui.EndProgram();
}

void Zolen_S::Form_QueryUnload() {
  // A write still under way would put the file back after its deletion.
  if (pendingSave_.valid()) pendingSave_.wait();
  // Only this saver's own bitmap: another saver's name is not touched.
  if (temporaryBitmap_) temporaryBitmap_->Remove();
}

}  // namespace saver
