/*
 * Connects the logic to the Windows desktop: it makes the windows, runs the message loop and the
 * timers, captures windows and forwards window calls. WaitEvents sleeps until input or the next
 * timer, then DoEvents empties the message queue, looks for lost host windows and fires the due
 * timers. Surface windows enter and leave windows_ by themselves, and their presents come back
 * here for pacing. The forwarding calls turn 32-bit handles into HWND and back.
 */
#include "platform/win32/win32_windowing.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/graphics/twips_per_pixel.h"
#include "platform/runtime/monotonic_clock.h"
#include "platform/win32/win32_dib.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/win32_surface_window.h"

namespace platform::win32 {

namespace {

constexpr int kDefaultDotsPerInch = 96;
constexpr double kDefaultRefreshHz = 60;
constexpr DWORD kSourceCopy = 0x00CC0020;  // SRCCOPY

// The screen's resolution and refresh, from its device context.
struct ScreenFacts {
  int dotsPerInchX = kDefaultDotsPerInch;
  int dotsPerInchY = kDefaultDotsPerInch;
  double refreshHz = kDefaultRefreshHz;
};

// Each default stays unless the device gives a usable value, so the results are positive even
// without a screen device context.
ScreenFacts ReadScreenFacts() {
  ScreenFacts facts;
  if (::HDC screen = GetDC(nullptr)) {
    if (const int x = GetDeviceCaps(screen, LOGPIXELSX); x > 0) facts.dotsPerInchX = x;
    if (const int y = GetDeviceCaps(screen, LOGPIXELSY); y > 0) facts.dotsPerInchY = y;
    // 0 and 1 stand for the hardware's default rate.
    if (const int hz = GetDeviceCaps(screen, VREFRESH); hz > 1) facts.refreshHz = hz;
    ReleaseDC(nullptr, screen);
  }
  return facts;
}

bool CompositionIsOn() {
  BOOL on = FALSE;
  // Both must hold: the query succeeded and it reported composition as on.
  return SUCCEEDED(DwmIsCompositionEnabled(&on)) && on;
}

}  // namespace

// The resolution and the pacer's starting rate are read here, at construction. The metrics come
// from outside, so a table can stand in for GetSystemMetrics.
Win32Windowing::Win32Windowing(SystemMetrics metrics)
    : metrics_(std::move(metrics)),
      instance_(GetModuleHandleW(nullptr)),
      dotsPerInchX_(ReadScreenFacts().dotsPerInchX),
      dotsPerInchY_(ReadScreenFacts().dotsPerInchY),
      pacer_(ReadScreenFacts().refreshHz),
      timers_(MonotonicMs) {}

Win32Windowing::~Win32Windowing() {
  if (instanceClaim_) CloseHandle(instanceClaim_);
}

int32_t Win32Windowing::ScreenWidthPx() const { return virtualScreen().width; }
int32_t Win32Windowing::ScreenHeightPx() const { return virtualScreen().height; }
float Win32Windowing::TwipsPerPixelX() const { return TwipsPerPixel(dotsPerInchX_); }
float Win32Windowing::TwipsPerPixelY() const { return TwipsPerPixel(dotsPerInchY_); }

Rect Win32Windowing::PrimaryMonitorPx() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // The primary monitor contains the point (0, 0); the metrics answer if its description cannot be
  // read.
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
    return {0, 0, metrics_(SM_CXSCREEN), metrics_(SM_CYSCREEN)};
  return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
}

std::unique_ptr<SurfaceWindow> Win32Windowing::CreateSurfaceWindow(const WindowDefinition& definition,
                                                                   WindowEvents events) {
  return std::make_unique<Win32SurfaceWindow>(*this, definition, std::move(events));
}

// A named mutex of the user's session: the first run to make it holds the
// claim until it ends, when Windows releases it.
bool Win32Windowing::ClaimInstance() {
  // A second call in the same run must stop here, or CreateMutexW would find this run's own mutex
  // and deny the claim.
  if (instanceClaim_) return true;
  HANDLE claim = CreateMutexW(nullptr, FALSE, L"Local\\Zolen.Instance");
  if (!claim) return false;
  // Read directly after CreateMutexW, before another call can change it. The handle is valid in
  // this case too, and keeping it would hold the name after the first run has ended.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    return false;
  }
  instanceClaim_ = claim;
  return true;
}

// The list does not own the windows; the constructor of a window adds it and its destructor takes
// it out.
void Win32Windowing::Register(Win32SurfaceWindow& window) { windows_.push_back(&window); }
void Win32Windowing::Unregister(Win32SurfaceWindow& window) { std::erase(windows_, &window); }
void Win32Windowing::AddKeyboardDialog(HWND dialog) { keyboardDialogs_.push_back(dialog); }
void Win32Windowing::RemoveKeyboardDialog(HWND dialog) { std::erase(keyboardDialogs_, dialog); }

Handle Win32Windowing::FindWindowA(const std::u16string& title) {
  // The null class below matches windows of any class, so the title alone decides.
  const std::wstring wide(title.begin(), title.end());
  return ToHandle(FindWindowW(nullptr, wide.c_str()));
}

// Here and below the leading :: picks the Windows function; without it the method would call
// itself.
Handle Win32Windowing::GetDesktopWindow() { return ToHandle(::GetDesktopWindow()); }

int32_t Win32Windowing::IsWindow(Handle hwnd) { return ::IsWindow(ToHwnd(hwnd)) ? 1 : 0; }

int32_t Win32Windowing::IsWindowVisible(Handle hwnd) { return ::IsWindowVisible(ToHwnd(hwnd)) ? 1 : 0; }

int32_t Win32Windowing::GetWindowRect(Handle hwnd, Rect& rect) {
  RECT r{};
  // On failure rect keeps the caller's values.
  if (!::GetWindowRect(ToHwnd(hwnd), &r)) return 0;
  rect = {r.left, r.top, r.right, r.bottom};
  return 1;
}

int32_t Win32Windowing::GetWindowLongA(Handle hwnd, int32_t index) {
  return ::GetWindowLongW(ToHwnd(hwnd), index);
}

int32_t Win32Windowing::SetWindowLongA(Handle hwnd, int32_t index, int32_t value) {
  return ::SetWindowLongW(ToHwnd(hwnd), index, value);
}

Handle Win32Windowing::SetParent(Handle child, Handle parent) {
  return ToHandle(::SetParent(ToHwnd(child), ToHwnd(parent)));
}

int32_t Win32Windowing::SetWindowPos(Handle hwnd, Handle after, int32_t x, int32_t y, int32_t cx,
                                     int32_t cy, uint32_t flags) {
  return ::SetWindowPos(ToHwnd(hwnd), ToHwnd(after), x, y, cx, cy, flags) ? 1 : 0;
}

int32_t Win32Windowing::PostMessageA(Handle hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
  // The casts extend the sign: -1 becomes a 64-bit value with all bits set.
  return ::PostMessageW(ToHwnd(hwnd), msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))
             ? 1
             : 0;
}

int32_t Win32Windowing::DrawAnimatedRects(Handle hwnd, int32_t idAni, const Rect& from,
                                          const Rect& to) {
  const RECT a = ToRECT(from);
  const RECT b = ToRECT(to);
  return ::DrawAnimatedRects(ToHwnd(hwnd), idAni, &a, &b) ? 1 : 0;
}

int32_t Win32Windowing::ShowWindow(Handle hwnd, int32_t cmdShow) {
  // Tells whether the window was visible before the call, not whether the call worked.
  return ::ShowWindow(ToHwnd(hwnd), cmdShow) ? 1 : 0;
}

int32_t Win32Windowing::SetForegroundWindow(Handle hwnd) {
  return ::SetForegroundWindow(ToHwnd(hwnd)) ? 1 : 0;
}

// Returns the display counter, not a success flag. The cursor shows while it is 0 or more, so each
// hide needs a matching show.
int32_t Win32Windowing::ShowCursor(int32_t show) { return ::ShowCursor(show != 0); }

int32_t Win32Windowing::GetCursorPos(Point& point) {
  POINT p{};
  if (!::GetCursorPos(&p)) return 0;
  point = {p.x, p.y};
  return 1;
}

// The desktop window's pixels are the whole virtual screen's, taken from the
// screen's device context, whose (0, 0) is the primary monitor's top-left.
bool Win32Windowing::CaptureWindow(Handle handle, Surface& image) {
  const HWND hwnd = ToHwnd(handle);
  const bool desktop = hwnd == ::GetDesktopWindow();
  RECT area{};
  if (desktop) {
    const VirtualScreen screen = virtualScreen();
    // May start at negative coordinates. BitBlt reads from this origin, while a client area starts
    // at (0, 0).
    area = {screen.left, screen.top, screen.left + screen.width, screen.top + screen.height};
  } else if (!::IsWindow(hwnd) || !GetClientRect(hwnd, &area)) {
    return false;
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  // A null window gives the device context of the whole screen.
  const HWND sourceWindow = desktop ? nullptr : hwnd;
  ::HDC source = GetDC(sourceWindow);
  if (!source) return false;
  ::HDC memory = CreateCompatibleDC(source);
  // Made to match the source, because a new memory device context holds a monochrome bitmap and
  // would give another one.
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  bool ok = memory && bitmap;
  if (ok) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // CAPTUREBLT takes in layered windows that lie on top.
    ok = BitBlt(memory, 0, 0, width, height, source, area.left, area.top, kSourceCopy | CAPTUREBLT) != 0;
    // GetDIBits needs the bitmap to be out of any device context, so it is deselected before the
    // read.
    SelectObject(memory, previous);
  }
  Surface captured(width, height);
  if (ok) {
    BITMAPINFO info = TopDownDibInfo(width, height);
    // The result is the number of rows copied; fewer than height counts as a failure.
    ok = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), captured.pixels().data(), &info,
                   DIB_RGB_COLORS) == height;
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(sourceWindow, source);
  if (!ok) return false;
  // Clears the top byte and leaves the colour: 0xFF336699 becomes 0x00336699. The caller's image
  // is replaced only after this, so a failed capture leaves it as it was.
  for (uint32_t& pixel : captured.pixels()) pixel &= 0x00FFFFFF;
  image = std::move(captured);
  return true;
}

void Win32Windowing::PaceAfterPresent() {
  // DwmFlush waits for the compositor's next pass and so sets the pace itself; the pacer steps in
  // when composition is off or the call fails.
  if (CompositionIsOn() && SUCCEEDED(DwmFlush())) return;
  pacer_.WaitForSlot();
}

void Win32Windowing::CheckHosts() {
  std::vector<Win32SurfaceWindow*> gone;
  // Collected first and told afterwards, because Gone runs the logic's callback, which may destroy
  // windows and change windows_. For the same reason each one is looked up again before its call.
  for (Win32SurfaceWindow* window : windows_)
    if (window->alive() && !::IsWindow(GetAncestor(window->hwnd(), GA_PARENT))) gone.push_back(window);
  for (Win32SurfaceWindow* window : gone)
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) window->Gone();
}

void Win32Windowing::DoEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A copy: the message may close a dialog.
    const std::vector<HWND> dialogs = keyboardDialogs_;
    // A message that a dialog takes, such as Tab or Enter, is already handled and must not be
    // dispatched a second time.
    if (std::any_of(dialogs.begin(), dialogs.end(),
                    [&message](HWND dialog) { return IsDialogMessageW(dialog, &message); }))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Both run once per call, after the queue is empty, so a timer waits for the messages before it.
  CheckHosts();
  timers_.FireDue();
}

void Win32Windowing::WaitEvents(int32_t maxMs) {
  int64_t wait = std::max(maxMs, 0);
  const int64_t due = timers_.MsUntilNextDue();
  // A negative due time leaves maxMs in force. With maxMs 50 and a timer due in 20, the wait is
  // 20; a negative maxMs counts as 0.
  if (due >= 0 && due < wait) wait = due;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait), QS_ALLINPUT);
  DoEvents();
}

// Ends at once, without destructors or exit handlers; Windows closes the handles, the instance
// claim among them.
void Win32Windowing::EndProgram() { std::_Exit(0); }

}  // namespace platform::win32
