/*
 * Shows a window whose pixels come from one of two places: the client's frame buffer, sent by
 * Present, or a stretch the server composites itself, sent by PresentStretch. serverFrame_ records
 * which was last, and both Present and Repaint depend on it to restore the right pixels. A surface
 * may borrow the frame buffer to draw into it directly, and that loan has to end before the buffer
 * is replaced or destroyed. Once Close or Gone has cleared alive_, the drawing and input paths do
 * nothing more with the X window.
 */
#include "platform/x11/x11_surface_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/input/keysym_virtual_keys.h"
#include "platform/text/ansi_text.h"
#include "platform/x11/x11_pixel_format.h"
#include "platform/x11/x11_virtual_keys.h"
#include "platform/x11/x11_window_titles.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

namespace {

constexpr unsigned kFirstWheelButton = Button4;
constexpr unsigned kLastWheelButton = 7;  // 4 and 5 turn up and down, 6 and 7 sideways

// Exposure and structure events are selected whatever the callbacks, because HandleEvent repaints
// and tracks unmapping and destruction with them. Input is selected only where a callback exists;
// X offers a key or button event not selected here to the parent window.
long EventMask(const WindowEvents& events) {
  long mask = ExposureMask | StructureNotifyMask;
  if (events.keyDown) mask |= KeyPressMask;
  if (events.mouseDown) mask |= ButtonPressMask;
  if (events.mouseMove) mask |= PointerMotionMask;
  return mask;
}

KeySym KeySymOf(const XKeyEvent& event) {
  // The Xlib lookups take a non-const event, hence the copy. Index 0 is the key without modifiers:
  // Shift+A gives the keysym a, just as A alone does.
  XKeyEvent copy = event;
  KeySym unshifted = XLookupKeysym(&copy, 0);
  if (!IsKeypadKey(unshifted)) return unshifted;
  // The keypad follows Num Lock: digits when it is on, cursor keys when off.
  KeySym withModifiers = NoSymbol;
  char ignored[8];
  XLookupString(&copy, ignored, sizeof ignored, &withModifiers, nullptr);
  return withModifiers != NoSymbol ? withModifiers : unshifted;
}

}  // namespace

X11SurfaceWindow::X11SurfaceWindow(X11Windowing& owner, const WindowDefinition& definition,
                                   WindowEvents events)
    : owner_(owner),
      connection_(owner.connection()),
      kind_(definition.kind),
      background_(ToPixel(definition.background)),
      events_(std::move(events)) {
  if (kind_ == WindowKind::Saver) {
    width_ = connection_.widthPx;
    height_ = connection_.heightPx;
  }
  frame_ = std::make_unique<FrameBuffer>(connection_, width_, height_, background_);
  // Inside XScreenSaver's window the daemon owns input: the saver gets none.
  const bool hosted = kind_ == WindowKind::Saver && connection_.host;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = hosted ? ExposureMask | StructureNotifyMask : EventMask(events_);
  // HandleEvent turns visibility events into obscured_, which Seen reads.
  if (kind_ == WindowKind::Saver) attributes.event_mask |= VisibilityChangeMask;
  // A border pixel is given even for a border of width 0: the default copies the parent's border
  // pixmap, and the server refuses that with BadMatch when the depths differ.
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(connection_.display, connection_.screen);
  unsigned long valueMask = CWOverrideRedirect | CWEventMask | CWBorderPixel | CWColormap;
  if (kind_ == WindowKind::Preview) {
    attributes.background_pixel = VisualPixel(*connection_.visual, background_);
    valueMask |= CWBackPixel;
  }
  // The saver has no background of its own: the screen stays as it is until
  // the first frame is painted, so the frozen desktop appears without a flash.
  window_ = XCreateWindow(connection_.display, hosted ? connection_.host : connection_.root, 0, 0,
                          static_cast<unsigned>(std::max(width_, 1)),
                          static_cast<unsigned>(std::max(height_, 1)), 0, connection_.depth,
                          InputOutput, connection_.visual, valueMask, &attributes);
  SetWindowTitle(connection_, window_, ToUtf8(definition.title));
  // A compositor leaves the full-screen saver to the server instead of
  // copying every frame a second time.
  if (kind_ == WindowKind::Saver && !hosted) {
    // Xlib reads property data of format 32 as an array of longs, even where a long has 64 bits,
    // so a 32-bit integer would be too short here.
    const unsigned long bypass = 1;
    XChangeProperty(connection_.display, window_, connection_.netWmBypassCompositor, XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&bypass), 1);
  }
  // Other clients may ask the window to close, as a window manager would.
  if (events_.closeRequested) {
    Atom protocols[] = {connection_.wmDeleteWindow};
    XSetWMProtocols(connection_.display, window_, protocols, 1);
  }
  owner_.Register(*this);
  ApplyCursor(owner_.CursorHidden());
  XFlush(connection_.display);
}

X11SurfaceWindow::~X11SurfaceWindow() {
  // The loan ends first, while frame_ and this object still exist: the release callback set up in
  // LendFrame uses both.
  TakeBackFrame();
  owner_.Unregister(*this);
  Close();
}

Handle X11SurfaceWindow::hWnd() const { return static_cast<Handle>(window_); }

void X11SurfaceWindow::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!alive_) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    auto resized = std::make_unique<FrameBuffer>(connection_, width, height, background_);
    resized->CopyFrom(*frame_);
    // The loan has to end before the move: its callback calls EndLoan on whatever frame_ points
    // to, which must still be the buffer that was lent.
    TakeBackFrame();
    frame_ = std::move(resized);
    width_ = width;
    height_ = height;
  }
  // X rejects a width or height of 0 with BadValue, so a 0 x 50 window is sized 1 x 50 here and
  // unmapped below, while width_ keeps the real 0.
  XMoveResizeWindow(connection_.display, window_, x, y, static_cast<unsigned>(std::max(width, 1)),
                    static_cast<unsigned>(std::max(height, 1)));
  // X has no empty windows: an empty one stays unmapped.
  const bool visible = shown_ && width_ > 0 && height_ > 0;
  if (visible && !mapped_) XMapWindow(connection_.display, window_);
  if (!visible && mapped_) XUnmapWindow(connection_.display, window_);
  mapped_ = visible;
  XFlush(connection_.display);
}

void X11SurfaceWindow::Show() {
  if (!alive_) return;
  // Remembered even for an empty window, so that a later SetBounds with a real size maps it.
  shown_ = true;
  if (width_ <= 0 || height_ <= 0) return;
  if (!mapped_) XMapRaised(connection_.display, window_);
  mapped_ = true;
  XSync(connection_.display, False);
  // Grabs come after mapping, because the server refuses them for a window that is not viewable.
  TakeInput();
}

// Stays true while either grab is missing, for instance because another client holds the keyboard.
// TakeInput can then be called again and asks only for what it still lacks.
bool X11SurfaceWindow::WantsInput() const {
  return kind_ == WindowKind::Saver && !connection_.host && mapped_ && alive_ &&
         !(keyboardGrabbed_ && pointerGrabbed_);
}

void X11SurfaceWindow::TakeInput() {
  if (!WantsInput()) return;
  Display* d = connection_.display;
  // Until the keyboard is held, the focus at least keeps keys from the windows below.
  if (!keyboardGrabbed_) {
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    keyboardGrabbed_ =
        XGrabKeyboard(d, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  }
  // With owner_events False the mask given here decides which pointer events arrive, not the
  // window's own mask. Motion can therefore come without a mouseMove callback, and HandleEvent
  // tests for one before calling it.
  if (!pointerGrabbed_)
    pointerGrabbed_ =
        XGrabPointer(d, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void X11SurfaceWindow::ReleaseGrabs() {
  if (keyboardGrabbed_) XUngrabKeyboard(connection_.display, CurrentTime);
  if (pointerGrabbed_) XUngrabPointer(connection_.display, CurrentTime);
  keyboardGrabbed_ = false;
  pointerGrabbed_ = false;
}

void X11SurfaceWindow::Present(const Surface& image, int32_t x, int32_t y) {
  if (!alive_) return;
  // A surface drawing into the frame itself has nothing to copy.
  PixelRect changed = &image == lent_ ? PixelRect{0, 0, frame_->width(), frame_->height()}
                                      : frame_->Store(image, x, y);
  if (serverFrame_) {
    // The frame buffer no longer holds what the window shows: it all goes out.
    serverFrame_ = false;
    // After a stretch on an 800 x 600 window, storing a 50 x 50 image at (10, 10) still sends all
    // 800 x 600 pixels; otherwise the old stretch would stay visible around the image.
    changed = {0, 0, frame_->width(), frame_->height()};
  }
  // An unmapped window keeps the new pixels in frame_, and the Expose that follows mapping brings
  // them out. Returning here also spares it the wait for a slot.
  if (!mapped_ || changed.empty()) return;
  owner_.pacer().WaitForSlot();
  Paint(changed);
}

bool X11SurfaceWindow::PresentStretch(const Surface& picture, uint64_t content,
                                      const PixelArea& source, const PixelArea& target,
                                      StretchPrecision precision) {
  if (!alive_ || !mapped_) return false;
  if (!stretch_) stretch_ = ServerStretch::Create(connection_, window_);
  if (!stretch_) return false;
  owner_.pacer().WaitForSlot();
  // On failure serverFrame_ keeps its value: if an earlier stretch is still in the window, the
  // next Present goes on to send the whole frame.
  if (!stretch_->Show(picture, content, source, target, precision)) return false;
  // The surface drawing into the frame waits for this stretch over all of it
  // and is settled before anything reads it: its pixels are dead until then.
  if (!serverFrame_ && lent_ && target.x == 0 && target.y == 0 && target.width == frame_->width() &&
      target.height == frame_->height())
    frame_->Discard();
  // Set after the test above, so that in a run of stretches only the first can discard the frame.
  serverFrame_ = true;
  return true;
}

bool X11SurfaceWindow::LendFrame(Surface& surface, int32_t width, int32_t height, uint32_t fill) {
  // The size must match the window exactly. A refusal here leaves a running loan untouched,
  // whereas a null from Lend below comes after the earlier loan was told to end.
  if (!alive_ || width != width_ || height != height_ || width <= 0 || height <= 0) return false;
  if (lent_ == &surface)
    surface.adopt(nullptr, 0, 0);  // the earlier loan ends before the new one
  else
    TakeBackFrame();
  uint32_t* pixels = frame_->Lend(fill);
  if (!pixels) return false;
  surface.adopt(pixels, width, height, [this, &surface] {
    // A release from a surface that is no longer the borrower must not end the loan of the one
    // that is.
    if (lent_ != &surface) return;
    lent_ = nullptr;
    frame_->EndLoan();
  });
  lent_ = &surface;
  return true;
}

void X11SurfaceWindow::TakeBackFrame() {
  // lent_ is not cleared here but in the callback that LendFrame gave to adopt.
  if (lent_) lent_->detach();
}

void X11SurfaceWindow::Repaint(const PixelRect& rect) {
  if (!serverFrame_) {
    Paint(rect);
    return;
  }
  // The server's frame covers its target; the frame buffer shows the rest.
  const PixelArea& t = stretch_->Target();
  const int right = rect.x + rect.width, bottom = rect.y + rect.height;
  const int tRight = t.x + t.width, tBottom = t.y + t.height;
  // Up to four parts around the target: above, below, left and right. For rect (0, 0, 100, 100)
  // and target (20, 30, 40, 50) they are (0, 0, 100, 30), (0, 80, 100, 20), (0, 30, 20, 50) and
  // (60, 30, 40, 50). A part that does not exist gets a zero or negative size and is skipped as
  // empty.
  const PixelRect outside[] = {
      {rect.x, rect.y, rect.width, std::min(t.y, bottom) - rect.y},
      {rect.x, std::max(tBottom, rect.y), rect.width, bottom - std::max(tBottom, rect.y)},
      {rect.x, std::max(t.y, rect.y), std::min(t.x, right) - rect.x,
       std::min(tBottom, bottom) - std::max(t.y, rect.y)},
      {std::max(tRight, rect.x), std::max(t.y, rect.y), right - std::max(tRight, rect.x),
       std::min(tBottom, bottom) - std::max(t.y, rect.y)},
  };
  for (const PixelRect& part : outside)
    if (!part.empty()) Paint(part);
  // The comparisons are strict, so a rectangle that merely touches the target does not count. The
  // stretch is redrawn over its whole target, not just the exposed part.
  if (rect.x < tRight && t.x < right && rect.y < tBottom && t.y < bottom) stretch_->Repaint();
}

void X11SurfaceWindow::Paint(const PixelRect& rect) {
  frame_->Put(window_, owner_.gc(), rect);
}

bool X11SurfaceWindow::Seen() {
  // A dead window counts as seen; for a live one every condition below has to hold, and MonitorsOn
  // is asked last, only when the others do.
  if (!alive_) return true;
  return mapped_ && !obscured_ && owner_.HostShown() && owner_.MonitorsOn();
}

void X11SurfaceWindow::Raise() {
  if (alive_) XRaiseWindow(connection_.display, window_);
}

void X11SurfaceWindow::ApplyCursor(bool hidden) {
  if (!alive_) return;
  // Without a cursor of its own the window shows its parent's.
  if (hidden)
    XDefineCursor(connection_.display, window_, owner_.InvisibleCursor());
  else
    XUndefineCursor(connection_.display, window_);
}

void X11SurfaceWindow::Close() {
  if (!alive_) return;
  ReleaseGrabs();
  // Cleared before the window is destroyed, so the DestroyNotify this causes finds Gone with
  // nothing to do. The destroyed callback thus reports only destruction that did not come from
  // Close.
  alive_ = false;
  mapped_ = false;
  XDestroyWindow(connection_.display, window_);
  XFlush(connection_.display);
}

void X11SurfaceWindow::Gone() {
  if (!alive_) return;
  alive_ = false;
  mapped_ = false;
  // The server ends a grab when its window goes, so only the flags need clearing.
  keyboardGrabbed_ = false;
  pointerGrabbed_ = false;
  // Called last, so that a callback asking about this window already finds it dead.
  if (events_.destroyed) events_.destroyed();
}

bool X11SurfaceWindow::RequestClose() {
  // False tells the caller that nobody took the request.
  if (!alive_ || !events_.closeRequested) return false;
  events_.closeRequested();
  return true;
}

void X11SurfaceWindow::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case ClientMessage:
      if (event.xclient.message_type == connection_.wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == connection_.wmDeleteWindow)
        RequestClose();
      break;
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      // Clipped to the frame, as an Expose from before a shrink can reach past it. With a frame
      // 300 wide, x 250 and width 100 leave 50 columns; x 320 gives -20, which is empty.
      PixelRect rect{e.x, e.y, std::min(e.width, frame_->width() - e.x),
                     std::min(e.height, frame_->height() - e.y)};
      if (alive_ && !rect.empty()) Repaint(rect);
      break;
    }
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) Gone();
      break;
    case VisibilityNotify:
      // A partly covered window still counts as visible.
      obscured_ = event.xvisibility.state == VisibilityFullyObscured;
      break;
    case UnmapNotify:
      // Mapped again, the server reports its visibility anew.
      if (event.xunmap.window == window_) obscured_ = true;
      break;
    case KeyPress:
      if (alive_ && events_.keyDown)
        events_.keyDown(VirtualKeyFromKeysym(static_cast<uint32_t>(KeySymOf(event.xkey))),
                        ShiftStateFromModifiers(event.xkey.state));
      break;
    case ButtonPress:
      // A wheel turn is no click.
      if (event.xbutton.button >= kFirstWheelButton && event.xbutton.button <= kLastWheelButton)
        break;
      if (alive_ && events_.mouseDown)
        events_.mouseDown(MouseButtonFromX(event.xbutton.button),
                          ShiftStateFromModifiers(event.xbutton.state),
                          static_cast<float>(event.xbutton.x), static_cast<float>(event.xbutton.y));
      break;
    case MotionNotify:
      if (alive_ && events_.mouseMove)
        events_.mouseMove(MouseButtonsFromModifiers(event.xmotion.state),
                          ShiftStateFromModifiers(event.xmotion.state),
                          static_cast<float>(event.xmotion.x), static_cast<float>(event.xmotion.y));
      break;
    default:
      break;
  }
}

}  // namespace platform::x11
