/*
 * Keeps one picture and shows it through one overlay per output. Present copies an image into the
 * picture, marks the overlays dirty and lets DrawDirty commit them; PresentStretch draws past the
 * picture straight into the overlays. After that the picture is out of date, so whatever reads or
 * changes it must first call TakeBackShownFrame. Drawing starts only after a first present, and
 * Close leaves an object that ignores further calls.
 */
#include "platform/wayland/wayland_surface_window.h"

#include <algorithm>

#include "platform/text/ansi_text.h"
#include "platform/wayland/wayland_windowing.h"

namespace platform::wayland {

WaylandSurfaceWindow::WaylandSurfaceWindow(WaylandWindowing& owner, Handle handle,
                                           const WindowDefinition& definition, WindowEvents events)
    : owner_(owner),
      handle_(handle),
      title_(definition.title),
      events_(std::move(events)),
      background_(ToPixel(definition.background)),
      picture_(owner.ScreenWidthPx(), owner.ScreenHeightPx(), background_) {}

WaylandSurfaceWindow::~WaylandSurfaceWindow() { owner_.Unregister(*this); }

void WaylandSurfaceWindow::SetBounds(int32_t, int32_t, int32_t width, int32_t height) {
  if (!alive_) return;
  // An overlay always fills its output: only the picture's size is the window's.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns before anything is marked dirty, so repeated calls cost no redraw.
  if (width == picture_.width() && height == picture_.height()) return;
  TakeBackShownFrame();
  Surface resized(width, height, background_);
  // The old content stays at the top left; a larger picture shows the background in the rest, a
  // smaller one is cut off.
  BlockTransfer(resized, 0, 0, picture_.width(), picture_.height(), picture_, 0, 0);
  picture_ = std::move(resized);
  for (auto& overlay : overlays_) overlay->MarkDirty();
}

void WaylandSurfaceWindow::Show() {
  if (!alive_ || shown_) return;
  shown_ = true;
  for (const auto& output : owner_.connection().outputs())
    if (output->ready) Cover(*output);
  // New overlays have no size until the compositor configures them, so the wait comes before
  // drawing.
  owner_.AwaitConfigure(*this);
  DrawDirty();
}

void WaylandSurfaceWindow::Present(const Surface& image, int32_t x, int32_t y) {
  if (!alive_) return;
  // The image may cover only part of the window; the rest must be the frame on screen, not what
  // `picture_` held before a stretch.
  TakeBackShownFrame();
  BlockTransfer(picture_, x, y, image.width(), image.height(), image, 0, 0);
  // True for the very first present only. The second one drops the desktop copies, since DrawDirty
  // no longer asks for them.
  firstFrame_ = !presented_;
  if (!firstFrame_) owner_.ForgetDesktop();
  presented_ = true;
  for (auto& overlay : overlays_) overlay->MarkDirty();
  if (!shown_) return;
  AwaitFrames();
  DrawDirty();
}

void WaylandSurfaceWindow::AwaitFrames() {
  owner_.AwaitFrames(*this);
  // Still pending after the wait means that the time ran out.
  framesOverdue_ = FramesPending();
}

bool WaylandSurfaceWindow::Seen() {
  if (!alive_ || !shown_ || !framesOverdue_) return true;
  // One output that got its frame is enough: with two overlays and one pending, the window counts
  // as seen.
  return !std::all_of(overlays_.begin(), overlays_.end(),
                      [](const auto& o) { return o->framePending() && !o->closed(); });
}

bool WaylandSurfaceWindow::PresentStretch(const Surface& picture, uint64_t, const PixelArea& source,
                                          const PixelArea& target, StretchPrecision) {
  // Only a stretch over exactly the whole picture is taken. On false nothing has been drawn or
  // changed.
  if (!alive_ || !shown_ || target != PixelArea{0, 0, picture_.width(), picture_.height()} ||
      overlays_.empty())
    return false;
  AwaitFrames();
  owner_.ForgetDesktop();
  firstFrame_ = false;
  presented_ = true;
  stretchShown_ = true;
  // Each overlay is marked before it draws, so one still dirty after the loop had no free buffer.
  // For its sake the frame is then copied into `picture_`, from which DrawDirty serves it later.
  for (auto& overlay : overlays_) {
    overlay->MarkDirty();
    if (overlay->DrawScaled(picture, source, {picture_.width(), picture_.height()}))
      owner_.FrameCommitted();
  }
  // An output without a free buffer shows the frame once it has one.
  if (std::any_of(overlays_.begin(), overlays_.end(), [](const auto& o) { return o->dirty(); }))
    TakeBackShownFrame();
  return true;
}

void WaylandSurfaceWindow::TakeBackShownFrame() {
  if (!stretchShown_) return;
  // The outputs show the same frame, so the first overlay that can give it back is enough.
  for (const auto& overlay : overlays_)
    if (overlay->CopyShownFrame(picture_)) break;
  stretchShown_ = false;
}

const Overlay* WaylandSurfaceWindow::OverlayOf(wl_surface* surface) const {
  for (const auto& overlay : overlays_)
    if (overlay->surface() == surface) return overlay.get();
  return nullptr;
}

void WaylandSurfaceWindow::Cover(Output& output) {
  overlays_.push_back(
      std::make_unique<Overlay>(owner_.connection(), output, ToUtf8(title_)));
}

void WaylandSurfaceWindow::OutputChanged(Output& output) {
  if (!alive_ || !shown_) return;
  auto it = std::find_if(overlays_.begin(), overlays_.end(),
                         [&output](const auto& o) { return &o->output() == &output; });
  if (it == overlays_.end())
    Cover(output);
  else
    (*it)->MarkDirty();
}

void WaylandSurfaceWindow::OutputGoing(Output& output) {
  std::erase_if(overlays_, [&output](const auto& o) { return &o->output() == &output; });
}

bool WaylandSurfaceWindow::DropClosedOverlays() {
  const std::size_t before = overlays_.size();
  std::erase_if(overlays_, [](const auto& o) { return o->closed(); });
  // Asking for overlays before the drop reports a window once, and not one that merely has no
  // output at the moment.
  return alive_ && shown_ && before > 0 && overlays_.empty();
}

void WaylandSurfaceWindow::DrawDirty() {
  if (!presented_) return;
  if (std::any_of(overlays_.begin(), overlays_.end(), [](const auto& o) { return o->dirty(); }))
    TakeBackShownFrame();
  // The first frame shows each output the desktop copied from it, where there is one.
  for (auto& overlay : overlays_) {
    if (!overlay->dirty()) continue;
    const Surface* desktop = firstFrame_ ? owner_.DesktopOf(overlay->output()) : nullptr;
    overlay->Draw(desktop ? *desktop : picture_);
    // An overlay that stays dirty did not commit and is tried again in the next round.
    if (!overlay->dirty()) owner_.FrameCommitted();
  }
}

bool WaylandSurfaceWindow::FramesPending() const {
  return std::any_of(overlays_.begin(), overlays_.end(),
                     [](const auto& o) { return o->framePending() && !o->closed(); });
}

bool WaylandSurfaceWindow::AwaitingConfigure() const {
  return std::any_of(overlays_.begin(), overlays_.end(),
                     [](const auto& o) { return !o->configured() && !o->closed(); });
}

void WaylandSurfaceWindow::Close() {
  // The object lives on and stays registered until its owner destroys it; callers therefore test
  // alive().
  alive_ = false;
  overlays_.clear();
}

}  // namespace platform::wayland
