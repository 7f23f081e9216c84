/*
 * Shows pictures in a borderless popup window and passes its input and closing on as callbacks.
 * Present copies a picture into frame_ and paints from there, while PresentStretch lets GDI draw
 * straight into the window; stretchFrame_ records which came last, so that WM_PAINT can repeat it.
 * A saver window covers the virtual screen and stays hidden until its first Present. Messages
 * reach OnMessage through WindowProc, and for a saver the visibility and saver checks see them
 * before the general handling.
 */
#include "platform/win32/win32_surface_window.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/win32/win32_dib.h"
#include "platform/win32/win32_saver_messages.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/win32_windowing.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"ZolenSurfaceWindow";

// The static local runs the registration once per process, however many windows are made; a failed
// one is not tried again.
void RegisterClassOnce(HINSTANCE instance) {
  static const bool registered = [instance] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Win32SurfaceWindow::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// The macro keeps the sign of the 16-bit coordinate: a low word of 0xFFFB gives -5, where LOWORD
// would give 65531.
float X(LPARAM lParam) { return static_cast<float>(GET_X_LPARAM(lParam)); }
float Y(LPARAM lParam) { return static_cast<float>(GET_Y_LPARAM(lParam)); }

// The bits match the button numbers sent with mouseDown, so left and right held together give 1 |
// 2 = 3.
int16_t ButtonsDown(WPARAM wParam) {
  int16_t buttons = 0;
  if (wParam & MK_LBUTTON) buttons |= 1;
  if (wParam & MK_RBUTTON) buttons |= 2;
  if (wParam & MK_MBUTTON) buttons |= 4;
  return buttons;
}

}  // namespace

Win32SurfaceWindow::Win32SurfaceWindow(Win32Windowing& owner, const WindowDefinition& definition,
                                       WindowEvents events)
    : owner_(owner),
      kind_(definition.kind),
      background_(ToPixel(definition.background)),
      events_(std::move(events)) {
  RegisterClassOnce(owner_.instance());
  VirtualScreen area;
  DWORD exStyle = WS_EX_TOOLWINDOW;
  if (kind_ == WindowKind::Saver) {
    area = owner_.virtualScreen();
    exStyle |= WS_EX_TOPMOST;
  }
  frame_.resize(area.width, area.height, background_);
  const std::wstring title(definition.title.begin(), definition.title.end());
  // WindowProc takes `this` from the creation data at WM_NCCREATE, so messages sent before
  // CreateWindowExW returns already reach this object.
  hwnd_ = CreateWindowExW(exStyle, kClassName, title.c_str(), WS_POPUP, area.left, area.top, area.width,
                          area.height, nullptr, nullptr, owner_.instance(), this);
  if (!hwnd_) return;
  owner_.Register(*this);
  if (kind_ == WindowKind::Saver) visibility_.Watch(hwnd_);
}

Win32SurfaceWindow::~Win32SurfaceWindow() {
  owner_.Unregister(*this);
  Close();
}

Handle Win32SurfaceWindow::hWnd() const { return ToHandle(hwnd_); }

void Win32SurfaceWindow::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!alive()) return;
  // The saver's coordinates start at the virtual screen's top-left corner.
  const Point at = kind_ == WindowKind::Saver ? owner_.virtualScreen().OnScreen(x, y) : Point{x, y};
  MoveWindow(hwnd_, at.x, at.y, std::max(width, 0), std::max(height, 0), TRUE);
}

void Win32SurfaceWindow::Show() {
  if (!alive()) return;
  // A saver with no picture yet only notes the request; the first Present carries it out, so the
  // bare background does not appear first.
  if (kind_ == WindowKind::Saver && !presented_) {
    showPending_ = true;
    return;
  }
  ShowNow();
}

void Win32SurfaceWindow::ShowNow() {
  if (kind_ == WindowKind::Saver) {
    SetWindowPos(hwnd_, ToHwnd(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(hwnd_);  // the frame, before anything else is asked of the system
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
  } else {
    // Shown without being activated, so the keyboard stays where it was, unlike the saver above,
    // which takes the foreground and the focus.
    ShowWindow(hwnd_, SW_SHOWNA);
    UpdateWindow(hwnd_);
  }
}

// A top-level window has the desktop as its parent, which does not count; any other parent is
// foreign when its process is not ours.
bool Win32SurfaceWindow::HasForeignParent() const {
  if (!alive()) return false;
  const HWND parent = GetAncestor(hwnd_, GA_PARENT);
  if (!parent || parent == ::GetDesktopWindow()) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(parent, &process);
  return process != GetCurrentProcessId();
}

void Win32SurfaceWindow::Present(const Surface& image, int32_t x, int32_t y) {
  if (!alive()) return;
  stretchFrame_ = false;
  // Copied even while the window is hidden, because WM_PAINT later draws from frame_ and not from
  // the caller's image.
  BlockTransfer(frame_, x, y, image.width(), image.height(), image, 0, 0);
  presented_ = true;
  // The exchange clears the request, so it is carried out once. ShowNow updates the window, which
  // paints the new frame through WM_PAINT, so no Paint is needed here.
  if (std::exchange(showPending_, false)) {
    ShowNow();
    owner_.PaceAfterPresent();
    return;
  }
  if (!IsWindowVisible(hwnd_) || frame_.empty()) return;
  if (::HDC dc = GetDC(hwnd_)) {
    Paint(dc);
    ReleaseDC(hwnd_, dc);
  }
  owner_.PaceAfterPresent();
}

// False means that nothing was presented, and the state of the last frame stands. The flags change
// only after a successful draw, so Paint does not repeat a stretch that never reached the window.
bool Win32SurfaceWindow::PresentStretch(const Surface& picture, uint64_t content,
                                        const PixelArea& source, const PixelArea& target,
                                        StretchPrecision precision) {
  // GDI's own stretch is not known to sample as the portable one does.
  if (precision == StretchPrecision::Exact) return false;
  if (!alive() || !IsWindowVisible(hwnd_)) return false;
  ::HDC dc = GetDC(hwnd_);
  if (!dc) return false;
  const bool drawn = stretch_.Draw(dc, picture, content, source, target);
  ReleaseDC(hwnd_, dc);
  if (!drawn) return false;
  stretchFrame_ = true;
  presented_ = true;
  owner_.PaceAfterPresent();
  return true;
}

void Win32SurfaceWindow::Paint(::HDC dc) const {
  // The last stretch frame covers its target; the frame shows the rest.
  if (stretchFrame_) {
    // Leaving the target out of the clip region keeps the older frame from flashing over the
    // stretched picture during a repaint.
    const HRGN outside = CreateRectRgn(0, 0, frame_.width(), frame_.height());
    stretch_.ExcludeTarget(outside);
    SelectClipRgn(dc, outside);
    PaintFrame(dc);
    // The clip must go before Redraw, whose target lies outside it. SelectClipRgn works on a copy,
    // so the region is still ours to delete.
    SelectClipRgn(dc, nullptr);
    DeleteObject(outside);
    stretch_.Redraw(dc);
    return;
  }
  PaintFrame(dc);
}

void Win32SurfaceWindow::PaintFrame(::HDC dc) const {
  if (frame_.empty()) return;
  const BITMAPINFO info = TopDownDibInfo(frame_.width(), frame_.height());
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame_.width()), static_cast<DWORD>(frame_.height()),
                    0, 0, 0, static_cast<UINT>(frame_.height()), frame_.pixels().data(), &info,
                    DIB_RGB_COLORS);
}

// Keeps the old picture at the top left and fills new space with the background: from 100 to 150
// wide, the right 50 columns are background until the next Present.
void Win32SurfaceWindow::Resize(int32_t width, int32_t height) {
  if (width == frame_.width() && height == frame_.height()) return;
  Surface resized(width, height, background_);
  BlockTransfer(resized, 0, 0, frame_.width(), frame_.height(), frame_, 0, 0);
  frame_ = std::move(resized);
}

void Win32SurfaceWindow::Close() {
  if (!alive()) return;
  // Set before DestroyWindow, which sends WM_DESTROY before it returns; the handler then knows the
  // closing is our own and does not report it as destroyed.
  closing_ = true;
  DestroyWindow(hwnd_);
}

void Win32SurfaceWindow::Gone() {
  if (!alive()) return;
  const HWND hwnd = hwnd_;
  // With hwnd_ cleared first, WindowProc leaves the messages of the destruction to DefWindowProcW,
  // and `destroyed` is reported once, below.
  hwnd_ = nullptr;
  closing_ = true;
  DestroyWindow(hwnd);
  if (events_.destroyed) events_.destroyed();
}

LRESULT CALLBACK Win32SurfaceWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Win32SurfaceWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Win32SurfaceWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE have no object yet, and those after WM_DESTROY no
  // longer have one.
  if (!window || window->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return window->OnMessage(message, wParam, lParam);
}

LRESULT Win32SurfaceWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A copy, since hwnd_ can be cleared while a message is being handled.
  const HWND hwnd = hwnd_;
  if (kind_ == WindowKind::Saver) {
    if (visibility_.Note(message, wParam, lParam)) return message == WM_POWERBROADCAST ? TRUE : 0;
    switch (AnswerSaverMessage(message, wParam, IsWindowVisible(hwnd) != 0)) {
      case SaverAnswer::End:
        if (events_.closeRequested) events_.closeRequested();
        return 0;
      case SaverAnswer::Ignore:
        return 0;
      case SaverAnswer::Default:
        break;
    }
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the whole client area is painted from the frame
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (::HDC dc = BeginPaint(hwnd, &paint)) {
        Paint(dc);
        EndPaint(hwnd, &paint);
      }
      return 0;
    }
    case WM_SIZE:
      Resize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CLOSE:
      // Another program or the system asks the window to close.
      if (events_.closeRequested)
        events_.closeRequested();
      else
        Close();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // wParam is zero when the session's end was called off; the window then stays.
      if (wParam && events_.closeRequested) events_.closeRequested();
      return 0;
    case WM_DESTROY:
      visibility_.Unwatch();
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (!closing_ && hwnd_) {
        // Destroyed from outside, for instance with its host window.
        hwnd_ = nullptr;
        if (events_.destroyed) events_.destroyed();
      }
      hwnd_ = nullptr;
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Returning 0 for system keys too keeps DefWindowProcW from acting on them, so Alt+F4
      // arrives as a key press and not as a close command.
      if (events_.keyDown) events_.keyDown(static_cast<int16_t>(wParam), ShiftState());
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const int16_t button = message == WM_LBUTTONDOWN ? 1 : message == WM_RBUTTONDOWN ? 2 : 4;
      if (events_.mouseDown) events_.mouseDown(button, ShiftState(), X(lParam), Y(lParam));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (events_.mouseMove) events_.mouseMove(ButtonsDown(wParam), ShiftState(), X(lParam), Y(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::win32
