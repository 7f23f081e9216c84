#pragma once
// The saver's window on Wayland: a picture of the window's size, shown by an
// overlay on every output; outputs that come while it is shown are covered
// too, and those that go take their overlay with them.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/wayland/wayland_overlay.h"
#include "platform/windowing.h"

namespace platform::wayland {

class WaylandWindowing;

class WaylandSurfaceWindow : public SurfaceWindow {
 public:
  WaylandSurfaceWindow(WaylandWindowing& owner, Handle handle, const WindowDefinition& definition,
                       WindowEvents events);
  ~WaylandSurfaceWindow() override;

  Handle hWnd() const override { return handle_; }
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Present(const Surface& image, int32_t x, int32_t y) override;
  // No output shows the window while none of its overlays gets the frame it
  // was last drawn for, which the present waited for in vain.
  bool Seen() override;
  // A stretch over the whole window is written once per output, straight
  // into its free buffer, always exactly.
  bool PresentStretch(const Surface& picture, uint64_t content, const PixelArea& source,
                      const PixelArea& target, StretchPrecision precision) override;

  const std::u16string& title() const { return title_; }
  const WindowEvents& events() const { return events_; }
  bool alive() const { return alive_; }
  int32_t width() const { return picture_.width(); }
  int32_t height() const { return picture_.height(); }
  int32_t style = 0;

  // The overlay of one of this window's surfaces; null when it is none of them.
  const Overlay* OverlayOf(wl_surface* surface) const;
  // Covers an output that came or changed; drops the overlay of one that goes.
  void OutputChanged(Output& output);
  void OutputGoing(Output& output);
  // Drops the overlays the compositor took away; true when that left a shown
  // window with none: the window is gone.
  bool DropClosedOverlays();
  // Commits the picture on every overlay that has not shown it yet (once the
  // logic has presented one).
  void DrawDirty();
  bool FramesPending() const;
  // An overlay waits for the compositor to give it its size.
  bool AwaitingConfigure() const;
  // Takes the window off every output without telling the logic.
  void Close();

 private:
  // Waits a while for the frames the compositor owes; notes whether it gave up.
  void AwaitFrames();
  void Cover(Output& output);
  // After stretches shown straight from the logic's picture, `picture_` takes
  // the frame shown again (from an output that shows it at its size).
  void TakeBackShownFrame();

  WaylandWindowing& owner_;
  Handle handle_;
  std::u16string title_;
  WindowEvents events_;
  uint32_t background_;
  Surface picture_;
  std::vector<std::unique_ptr<Overlay>> overlays_;
  bool shown_ = false;
  // Nothing shows before the first present: the window has no background of its own.
  bool presented_ = false;
  // The first frame is shown: the desktop as it was on each output.
  bool firstFrame_ = false;
  // The outputs show a stretch that `picture_` does not hold.
  bool stretchShown_ = false;
  bool alive_ = true;
  // The last present waited for the compositor's frames until it gave up.
  bool framesOverdue_ = false;
};

}  // namespace platform::wayland
