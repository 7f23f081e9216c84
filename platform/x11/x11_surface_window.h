#pragma once
// A window of the program on X: an Xlib window that shows its frame buffer,
// turns X input into the logic's events and, as the saver, holds keyboard and
// pointer while it is shown.
#include <X11/Xlib.h>

#include <memory>

#include "platform/windowing.h"
#include "platform/x11/x11_frame_buffer.h"
#include "platform/x11/x11_server_stretch.h"

namespace platform::x11 {

class X11Windowing;

class X11SurfaceWindow : public SurfaceWindow {
 public:
  X11SurfaceWindow(X11Windowing& owner, const WindowDefinition& definition, WindowEvents events);
  ~X11SurfaceWindow() override;

  Handle hWnd() const override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Present(const Surface& image, int32_t x, int32_t y) override;
  bool LendFrame(Surface& surface, int32_t width, int32_t height, uint32_t fill) override;
  bool PresentStretch(const Surface& picture, uint64_t content, const PixelArea& source,
                      const PixelArea& target, StretchPrecision precision) override;
  bool Seen() override;

  Window xid() const { return window_; }
  // The last frame shown was drawn by the X server.
  bool ServerDrawsFrame() const { return serverFrame_; }
  WindowKind kind() const { return kind_; }
  bool alive() const { return alive_; }
  // Size as the logic set it (the X window is at least 1 x 1).
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t style = 0;
  // The foreign window this one was made a child of, 0 when none.
  Window host = 0;

  // Handles an event of this window. May run a handler of the logic, which may
  // destroy this object: nothing touches it after the handler returns.
  void HandleEvent(const XEvent& event);
  // The window went with its host: the X window no longer exists.
  void Gone();
  // Asks the logic to close the window; false when it has no handler for it.
  // The handler may destroy this object or end the program.
  bool RequestClose();
  // Destroys the X window without telling the logic.
  void Close();
  void Raise();
  void ApplyCursor(bool hidden);
  void ReleaseGrabs();
  // A shown saver holds keyboard and pointer and has the input focus. Another
  // client may hold a grab for a while: each call tries again what is not held.
  bool WantsInput() const;
  void TakeInput();

 private:
  void Paint(const PixelRect& rect);
  // Draws an exposed part of the window again: the server's last frame where
  // it lies, the frame buffer elsewhere.
  void Repaint(const PixelRect& rect);
  // Ends the loan of the frame: the surface keeps a copy of its pixels.
  void TakeBackFrame();

  X11Windowing& owner_;
  const Connection& connection_;
  WindowKind kind_;
  uint32_t background_;
  WindowEvents events_;
  Window window_ = 0;
  std::unique_ptr<FrameBuffer> frame_;
  std::unique_ptr<ServerStretch> stretch_;  // made on the first stretch
  bool serverFrame_ = false;
  Surface* lent_ = nullptr;  // the surface drawing straight into frame_
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool shown_ = false;
  bool mapped_ = false;
  // The last visibility the server reported: nothing of the window shows.
  bool obscured_ = false;
  bool alive_ = true;
  bool keyboardGrabbed_ = false;
  bool pointerGrabbed_ = false;
};

}  // namespace platform::x11
