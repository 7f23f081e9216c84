#pragma once
// The saver window: full-screen, borderless, topmost. Its load event runs the
// endless display cycle.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

#include "platform/forms.h"
#include "platform/dialog/picture_box.h"
#include "platform/system.h"
#include "platform/runtime/timers.h"
#include "saver/light_field.h"
#include "saver/temporary_bitmap.h"

namespace saver {

inline constexpr char16_t kSaverCaption[] = u"Zolen_Main";

class Zolen_S : public platform::Form {
 public:
  explicit Zolen_S(platform::System& sys);
  ~Zolen_S() override;

  // Load event: sizes the window and its surfaces, freezes the desktop, starts
  // the music, shows the window and runs the display cycle. Returns only when
  // the cycle has failed (the stalled state).
  void Form_Load();
  void RunSaver();

  // The light-field generator: paints one new image into Master.
  void DrawLightField();

  // Stretch transitions of OffscreenPicture onto Display.
  void ZoomEnterH();
  void ZoomLeaveH();
  void ZoomEnterV();
  void ZoomLeaveV();

  // Input and ending.
  void Display_MouseDown(int16_t button, int16_t shift, float x, float y);
  void Display_MouseMove(int16_t button, int16_t shift, float x, float y);
  void Form_KeyDown(int16_t keyCode, int16_t shift);
  void EndSaver();
  void Form_QueryUnload();
  // The system ends the saver (a signal, the window closed or destroyed from
  // outside): the same ending as EndSaver after an accepted password.
  void CloseSaver();

  // Timer events.
  void Timer1_Timer();
  void Timer2_Timer();

  platform::Handle hWnd() const;
  platform::PictureBox& Display() { return display_; }
  platform::PictureBox& Master() { return master_; }
  platform::Timer& Timer1() { return timer1_; }
  platform::Timer& Timer2() { return timer2_; }

  // The light field: its lights, their falloff, its placement and painting.
  LightField& Field() { return lightField_; }
  const LightField& Field() const { return lightField_; }

  // Fields read by the generator and the transitions.
  int16_t ScreenWidthPx = 0;
  int16_t ScreenHeightPx = 0;

  struct MouseOriginRecord {
    float X = 0;
    float Y = 0;
    platform::Boolean Recorded = platform::kFalse;
  } MouseOrigin;

 private:
  // Master painted from the lights placed, and shown.
  void PaintLights();
  // The first image is painted while the desktop is captured and shown; the
  // cycle then waits for it instead of drawing it.
  void StartFirstLightField();
  void FinishFirstLightField();
  // One transition: the frame loop shared by the four of them. The strip of
  // the picture anchored at `anchor` is v pixels wide (or high); v runs from
  // `start` by `step` while it has not passed `last`.
  enum class Edge { Left, Right, Top, Bottom };
  void Zoom(Edge anchor, int32_t start, int32_t last, int32_t step);
  // The name is claimed at the first use.
  const std::u16string& TemporaryBitmapPath();
  void SizeToScreen();
  // The temporary bitmap of Master's image, written while the exit transition
  // runs: Master is final once drawn and nothing changes it until the next
  // image. Finishing throws platform::Failure when the file could not be written.
  void StartSavingMaster();
  void FinishSavingMaster();

  platform::System& sys_;
  std::unique_ptr<platform::SurfaceWindow> window_;
  platform::PictureBox display_;
  platform::PictureBox master_;
  LightField lightField_;
  platform::Timer timer1_;
  platform::Timer timer2_;
  std::optional<TemporaryBitmap> temporaryBitmap_;
  std::future<bool> pendingSave_;
  std::future<void> firstLightField_;
  // The screen size, in pixels, the window and its surfaces were last sized for.
  int32_t sizedForWidth_ = 0;
  int32_t sizedForHeight_ = 0;
  bool reportedOversize_ = false;
};

}  // namespace saver
