#pragma once
// A window of the program on Windows: shows its persistent image with
// SetDIBitsToDevice, stretch frames with StretchBlt from a memory device
// context of the picture, and turns window messages into the logic's events.
#include "platform/graphics/surface.h"
#include "platform/windowing.h"
#include "platform/win32/win32_saver_visibility.h"
#include "platform/win32/win32_stretch_picture.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class Win32Windowing;

class Win32SurfaceWindow : public SurfaceWindow {
 public:
  Win32SurfaceWindow(Win32Windowing& owner, const WindowDefinition& definition, WindowEvents events);
  ~Win32SurfaceWindow() override;

  Handle hWnd() const override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Present(const Surface& image, int32_t x, int32_t y) override;
  bool PresentStretch(const Surface& picture, uint64_t content, const PixelArea& source,
                      const PixelArea& target, StretchPrecision precision) override;
  bool Seen() override { return visibility_.Seen(); }

  HWND hwnd() const { return hwnd_; }
  bool alive() const { return hwnd_ != nullptr; }
  // The window is a child of a window of another program.
  bool HasForeignParent() const;
  // The window went away from outside: tells the logic.
  void Gone();

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Resize(int32_t width, int32_t height);
  void ShowNow();
  void Paint(::HDC dc) const;
  void PaintFrame(::HDC dc) const;
  // Destroys the window without telling the logic.
  void Close();

  Win32Windowing& owner_;
  WindowKind kind_;
  uint32_t background_;
  WindowEvents events_;
  HWND hwnd_ = nullptr;
  Surface frame_;
  // Stretch frames come from here, not from frame_, while stretchFrame_ is set.
  StretchPicture stretch_;
  bool stretchFrame_ = false;
  // The saver is shown together with its first frame, painted at once, so that
  // the screen stays as it is until the frozen desktop replaces it.
  bool presented_ = false;
  bool showPending_ = false;
  bool closing_ = false;
  SaverVisibility visibility_;
};

}  // namespace platform::win32
