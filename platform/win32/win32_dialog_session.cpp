/*
 * Runs one dialog as a real window over the shared form model. Create makes the window, gives
 * combo boxes and scroll bars child windows and hooks the onChanged calls, so that changes in the
 * model reach the screen through Follow and Place. Input goes the other way: Receive turns
 * messages into calls on the controls, the mouse state and the form's request handlers. Paint
 * composes the windowless controls off screen. Create must succeed before Show; after Unload,
 * destroyed_ makes late calls to Follow and ShowPointer return at once.
 */
#include "platform/win32/win32_dialog_session.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "platform/dialog/dialog_drawing.h"
#include "platform/dialog/dialog_on_screen.h"
#include "platform/dialog/dialog_scale.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/win32_work_area.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"ZolenDialog";
// Place passes the same styles to AdjustWindowRectEx; the two must agree for the client area to
// come out at the wanted size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// Rows of the combo box's drop-down list.
constexpr int kListRows = 8;

constexpr float kTwipsPerInch = 1440;

COLORREF Colour(uint32_t pixel) { return static_cast<COLORREF>(ToColorRef(pixel)); }

std::u16string WindowText(HWND hwnd) {
  // One more than the length, for the closing zero; an empty text still gets a buffer of one.
  std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  return FromWide(text.data());
}

bool RegisterWindowClass() {
  // Registered once for the process, since a second registration of the same name would fail. A
  // failure is remembered too.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // The class itself only does the default handling, which also serves the ownerless case's
    // hidden owner. Create puts Procedure into the dialog's own window later.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

DialogSession::DialogSession(DialogForm& form, Win32Windowing& ui, const MousePointer& screenPointer)
    : form_(form), ui_(ui), screenPointer_(screenPointer), mouse_(form) {}

DialogSession::~DialogSession() {
  // The windows go first, so that none still uses a font, cursor or icon when it is deleted below.
  Unload();
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [key, cursor] : cursors_) DestroyCursor(cursor);
  if (icon_) DestroyIcon(icon_);
  if (measure_) DeleteDC(measure_);
}

bool DialogSession::Create() {
  if (!RegisterWindowClass()) return false;
  // The combo box and scroll bar of the common controls the manifest asks for.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  measure_ = CreateCompatibleDC(nullptr);
  twipsPerPixelX_ = ui_.TwipsPerPixelX();
  twipsPerPixelY_ = ui_.TwipsPerPixelY();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (form_.owner != 0 && IsWindow(ToHwnd(form_.owner))) {
    owner_ = ToHwnd(form_.owner);
  } else {
    // Without a usable owner a window of no size, never shown, takes that part. An owned window
    // gets no taskbar button, and Unload destroys this owner along with the dialog.
    owner_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    ownerIsOurs_ = true;
  }
  hwnd_ = CreateWindowExW(kExStyle, kWindowClass, Wide(form_.caption), kStyle, 0, 0, 1, 1, owner_, nullptr,
                          instance, nullptr);
  if (!hwnd_) return false;
  ui_.AddKeyboardDialog(hwnd_);
  // The session pointer is stored before the procedure is changed, so Procedure finds it from its
  // first message on.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  if (form_.icon && (icon_ = MakeIcon(*form_.icon))) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }

  for (size_t i = 0; i < form_.controls.size(); ++i) {
    DialogControl& control = *form_.controls[i];
    // Numbers from 100 up stay clear of IDOK (1) and IDCANCEL (2), which WM_COMMAND treats as
    // Enter and Esc.
    const HMENU id = reinterpret_cast<HMENU>(static_cast<intptr_t>(100 + i));
    HWND child = nullptr;
    if (control.GetKind() == DialogControl::Kind::ComboBox)
      child = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                              0, 0, 1, 1, hwnd_, id, instance, nullptr);
    else if (control.GetKind() == DialogControl::Kind::VScrollBar)
      child = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_TABSTOP | SBS_VERT, 0, 0, 1, 1, hwnd_, id,
                              instance, nullptr);
    // Only combo boxes and scroll bars enter children_; SyncChild relies on this when it takes
    // whatever is no combo box for a scroll bar.
    if (child) children_[&control] = child;
  }
  // A second pass, so that all child windows exist before the first Follow, which may look through
  // children_ for a place for the keyboard.
  for (DialogControl* control : form_.controls) {
    control->onChanged = [this, control] { Follow(*control); };
    Follow(*control);
  }
  form_.onChanged = [this] { Place(); };
  Place();
  form_.hWnd = ToHandle(hwnd_);
  return true;
}

void DialogSession::Show() {
  if (destroyed_) return;
  // An owner that is already disabled is left alone, and Unload then does not enable it: only what
  // this dialog disabled is undone.
  if (!ownerIsOurs_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
  FocusTypingControl();
}

// The combo box while it is enabled, else the window itself, from where Tab
// reaches the controls: a scroll bar that holds the keyboard blinks.
void DialogSession::FocusTypingControl() {
  for (const auto& [control, child] : children_)
    if (control->GetKind() == DialogControl::Kind::ComboBox && IsWindowEnabled(child)) {
      SetFocus(child);
      return;
    }
  SetFocus(hwnd_);
}

void DialogSession::Unload() {
  if (destroyed_ || !hwnd_) return;
  // Set before anything is torn down, so that a call coming back in from the steps below, or a
  // second Unload from the destructor, finds nothing to do.
  destroyed_ = true;
  mouse_.Forget();
  form_.DetachPeers();
  if (GetCapture() == hwnd_) ReleaseCapture();
  ui_.RemoveKeyboardDialog(hwnd_);
  // Enabled before the dialog goes, so that the owner becomes the active window again.
  if (ownerDisabled_) EnableWindow(owner_, TRUE);
  ShowWindow(hwnd_, SW_HIDE);
  DestroyWindow(hwnd_);
  if (ownerIsOurs_) DestroyWindow(owner_);
}

void DialogSession::Place() {
  const Rect client = form_.ClientRectPx(twipsPerPixelX_, twipsPerPixelY_);
  // At least one pixel each way, even for an empty form.
  const int clientWidth = std::max(1, client.right - client.left), clientHeight = std::max(1, client.bottom - client.top);
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // The real frame, whatever its metrics, is centred where the form is, and
  // the whole of it kept inside the work area of the owner's monitor before
  // the dialog shows, of its own monitor after, as DM_REPOSITION keeps a dialog.
  const Rect wanted = form_.WindowRectPx(twipsPerPixelX_, twipsPerPixelY_);
  const auto place = [&] {
    // Centres the outer frame on the form's rectangle: wanted 100 to 400 with a real width of 310
    // gives left (500 - 310) / 2 = 95 and right 405.
    Rect at{(wanted.left + wanted.right - width) / 2, (wanted.top + wanted.bottom - height) / 2, 0, 0};
    at.right = at.left + width;
    at.bottom = at.top + height;
    const RECT centred{at.left, at.top, at.right, at.bottom};
    HMONITOR monitor = !ownerIsOurs_ && IsWindowVisible(owner_) && !IsWindowVisible(hwnd_)
                           ? MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST)
                           : MonitorFromRect(&centred, MONITOR_DEFAULTTONEAREST);
    if (const std::optional<Rect> area = WorkArea(monitor)) at = KeptInside(at, *area);
    SetWindowPos(hwnd_, nullptr, at.left, at.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place();
  // A frame of another monitor's resolution is not the system's: the window
  // takes what it lacks, so that the client area is the panel's size.
  RECT got{};
  if (GetClientRect(hwnd_, &got) && (got.right != clientWidth || got.bottom != clientHeight)) {
    // If 300 client pixels were wanted and 296 came out, the outer width grows by 4, and place()
    // centres the window again with the new size.
    width += clientWidth - got.right;
    height += clientHeight - got.bottom;
    place();
  }
  // WM_GETMINMAXINFO hands this out as the smallest tracking size: the user can enlarge the window
  // but not drag it smaller than the panel.
  minimumSize_ = {width, height};
}

void DialogSession::Rescale(UINT dotsPerInchX, UINT dotsPerInchY, const RECT& suggested) {
  if (dotsPerInchX == 0 || dotsPerInchY == 0) return;
  const float fromX = twipsPerPixelX_, fromY = twipsPerPixelY_;
  // 96 dots per inch give 15 twips a pixel, 144 give 10. Zero was refused above, as it would
  // divide by zero.
  const float toX = kTwipsPerInch / static_cast<float>(dotsPerInchX);
  const float toY = kTwipsPerInch / static_cast<float>(dotsPerInchY);
  if (toX == fromX && toY == fromY) return;
  // The client area grows as the panel it holds does.
  const Rect client = form_.ClientRectPx(fromX, fromY);
  const int32_t width = RescaledLength(client.right - client.left, fromX, toX);
  const int32_t height = RescaledLength(client.bottom - client.top, fromY, toY);
  // The new scale is in place before rescale_.Apply, because FontFor sizes new fonts by
  // twipsPerPixelY_.
  twipsPerPixelX_ = toX;
  twipsPerPixelY_ = toY;
  // The old fonts go once every control has taken its new one.
  std::map<std::tuple<std::u16string, float, bool>, HFONT> oldFonts;
  // The cache key holds no scale, so a font left in the map would be found again at its old size.
  oldFonts.swap(fonts_);
  rescale_.Apply(form_, fromX, fromY, toX, toY);
  const float outerWidth = static_cast<float>(width + kFrameExtraWidthPx);
  const float outerHeight = static_cast<float>(height + kFrameExtraHeightPx);
  const float centreX = static_cast<float>(suggested.left + suggested.right) / 2;
  const float centreY = static_cast<float>(suggested.top + suggested.bottom) / 2;
  // The form keeps its place in twips. The frame is centred on the suggested rectangle: centre 500
  // and outer width 310 give left 345 pixels, at 10 twips a pixel 3450.
  form_.Move((centreX - outerWidth / 2) * toX, (centreY - outerHeight / 2) * toY, outerWidth * toX,
             outerHeight * toY);
  for (auto& [key, font] : oldFonts) DeleteObject(font);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Brings the screen in line with one control, from Create and then at each onChanged. A label has
// no child window, so for it the repaint asked for at the end does the work.
void DialogSession::Follow(DialogControl& control) {
  if (destroyed_) return;
  if (control.GetKind() == DialogControl::Kind::Label) {
    auto& label = static_cast<LabelControl&>(control);
    if (label.autoSize) FitToText(label);
  }
  if (auto it = children_.find(&control); it != children_.end()) SyncChild(control, it->second);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// A label that sizes itself takes its text's extent in its font.
void DialogSession::FitToText(LabelControl& label) {
  ::HGDIOBJ previous = SelectObject(measure_, FontFor(label.font));
  SIZE size{};
  GetTextExtentPoint32W(measure_, Wide(label.Caption()), static_cast<int>(label.Caption().size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(measure_, &metrics);
  // The font must not stay selected here, or Rescale and the destructor could not delete it.
  SelectObject(measure_, previous);
  // Ends the round trip: SetBounds leads back through Follow, and without this test the calls
  // would never stop.
  if (size.cx != label.Width() || metrics.tmHeight != label.Height())
    label.SetBounds(label.Left(), label.Top(), size.cx, metrics.tmHeight);  // comes back here
}

// Copies the model's state into the child window. It also runs while the user types, since an edit
// goes to the model and its change comes back here; so the list, text and selection are written
// only where they differ.
void DialogSession::SyncChild(DialogControl& control, HWND child) {
  const Rect r = form_.ClientBounds(control);
  if (control.GetKind() == DialogControl::Kind::ComboBox) {
    auto& combo = static_cast<ComboBoxControl&>(control);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(combo.font)), FALSE);
    const auto count = static_cast<size_t>(SendMessageW(child, CB_GETCOUNT, 0, 0));
    if (count != combo.Items().size()) {
      SendMessageW(child, CB_RESETCONTENT, 0, 0);
      for (const std::u16string& item : combo.Items())
        SendMessageW(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
    }
    // Comes after the refill, as CB_RESETCONTENT empties the edit field too. Equal text is not set
    // again, because that would throw the caret back to the start while the user types.
    if (WindowText(child) != combo.Text()) SetWindowTextW(child, Wide(combo.Text()));
    // The list's selection follows the text, so that the arrow keys step on from the item shown.
    const auto item = std::find(combo.Items().begin(), combo.Items().end(), combo.Text());
    // When the text matches no item this is the item count; the test below then leaves the
    // selection alone.
    const auto index = static_cast<LRESULT>(item - combo.Items().begin());
    if (item != combo.Items().end() && SendMessageW(child, CB_GETCURSEL, 0, 0) != index)
      SendMessageW(child, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The selection field takes the control's height; the list hangs below it.
    const int itemHeight = static_cast<int>(SendMessageW(child, CB_GETITEMHEIGHT, 0, 0));
    // The height given to a drop-down combo box includes its open list: a field of 21 with items
    // of 16 gives 21 + 8 * 16 + 2 = 151.
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left,
                 (r.bottom - r.top) + kListRows * std::max(itemHeight, 1) + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT shown{};
    GetWindowRect(child, &shown);
    // The closed box sizes itself by its font, so the difference goes into the field's item
    // height: 21 wanted, 24 shown and a field of 18 set it to 15.
    const int delta = (r.bottom - r.top) - (shown.bottom - shown.top);
    if (delta != 0) {
      const int field = static_cast<int>(SendMessageW(child, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
      SendMessageW(child, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, field + delta));
    }
  } else {
    auto& bar = static_cast<VScrollBarControl&>(control);
    // The child always counts up from 0, whichever of Min and Max is larger: Min 60, Max 1 and
    // value 50 give the range 0 to 59 and position 10.
    const int span = std::abs(bar.Max - bar.Min);
    SetScrollRange(child, SB_CTL, 0, span, FALSE);
    SetScrollPos(child, SB_CTL, std::abs(bar.Value() - bar.Min), TRUE);
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Asked before the child is disabled or hidden, which can move the focus. In a combo box the
  // focus sits in the edit field, a child of `child`.
  const bool hadKeyboard = GetFocus() == child || IsChild(child, GetFocus());
  EnableWindow(child, control.Enabled() ? TRUE : FALSE);
  ShowWindow(child, control.visible ? SW_SHOWNA : SW_HIDE);
  // A control that can no longer take the keyboard hands it on.
  if (hadKeyboard && !IsWindowEnabled(child)) FocusTypingControl();
}

void DialogSession::ComboEdited(DialogControl& control, HWND child, int notification) {
  auto& combo = static_cast<ComboBoxControl&>(control);
  if (notification == CBN_EDITCHANGE) {
    combo.TextEditedByUser(WindowText(child));
  } else if (notification == CBN_SELCHANGE) {
    // At CBN_SELCHANGE the edit field still shows the old text, so the new one is taken from the
    // model's items by index. CB_ERR is negative and is passed over.
    const auto index = SendMessageW(child, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<size_t>(index) < combo.Items().size())
      combo.TextEditedByUser(combo.Items()[static_cast<size_t>(index)]);
  }
}

void DialogSession::Paint() {
  // BeginPaint and EndPaint run even when no image can be made; otherwise the area would stay
  // invalid and WM_PAINT would keep coming.
  PAINTSTRUCT paint;
  ::HDC dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int32_t width = client.right, height = client.bottom;
  if (width > 0 && height > 0 && image_.Resize(width, height)) {
    composed_.resize(width, height, kButtonFacePixel);
    // Everything is drawn into composed_ first. Each caption makes a detour through image_, where
    // GDI can write, and is back in composed_ before the finished picture is loaded and shown in
    // one copy.
    PaintWindowlessControls(form_, composed_, [this](const LabelControl& label, const Rect& area, const Rect& clip) {
      PaintCaption(label, area, clip);
    });
    image_.Load(composed_, Rect{0, 0, width, height});
    BitBlt(dc, 0, 0, width, height, image_.dc(), 0, 0, SRCCOPY);
  }
  EndPaint(hwnd_, &paint);
}

// GDI draws the caption into the off-screen image over what lies behind it.
void DialogSession::PaintCaption(const LabelControl& label, const Rect& area, const Rect& clip) {
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  ::HDC dc = image_.dc();
  image_.Load(composed_, clip);
  // The saved state brings back the old clip and font at the end, so no caption narrows the next
  // one's clip and no cached font stays selected.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  SelectObject(dc, FontFor(label.font));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const COLORREF text = GetSysColor(label.foreColor == SystemColor::WindowText ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
  CaptionPen pen;
  pen.measure = [dc](std::u16string_view line) {
    SIZE size{};
    // The line is a view without a closing zero, so its length is always passed.
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(line.data()), static_cast<int>(line.size()), &size);
    return static_cast<int32_t>(size.cx);
  };
  pen.lineHeight = metrics.tmHeight;
  pen.draw = [dc, text](const std::u16string& line, int32_t x, int32_t top, int32_t, CaptionInk ink) {
    SetTextColor(dc, ink == CaptionInk::Text           ? text
                     : ink == CaptionInk::GreyedShadow ? Colour(kGreyedShadowPixel)
                                                       : Colour(kGreyedTextPixel));
    TextOutW(dc, x, top, Wide(line), static_cast<int>(line.size()));
  };
  DrawCaptionLines(label, area, pen);
  RestoreDC(dc, saved);
  image_.Store(composed_, clip);
}

// Fonts are shared through fonts_, which owns them: callers select them but never delete them.
// They go in Rescale or in the destructor.
HFONT DialogSession::FontFor(const DialogFont& font) {
  const auto key = std::make_tuple(font.face, font.points, font.underline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  HFONT made = MakeDialogFont(font, twipsPerPixelY_);
  fonts_[key] = made;
  return made;
}

HCURSOR DialogSession::CursorFor(const CursorImage& cursor) {
  // The key is the picture's address, so a CursorImage must stay where it is, unchanged, while the
  // session lives. A cursor that could not be made is remembered as null, and ShowPointer falls
  // back to the arrow.
  if (auto it = cursors_.find(&cursor); it != cursors_.end()) return it->second;
  HCURSOR made = MakeCursor(cursor);
  cursors_[&cursor] = made;
  return made;
}

void DialogSession::ShowPointer() {
  if (destroyed_) return;
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(hwnd_, &at);
  // The hourglass comes before a control's own picture, and the arrow stands in for everything
  // else.
  const ShownPointer shown = PointerAt(form_, at.x, at.y, screenPointer_);
  HCURSOR cursor = nullptr;
  if (shown.kind == MousePointer::Hourglass) cursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
  else if (shown.icon) cursor = CursorFor(*shown.icon);
  SetCursor(cursor ? cursor : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

bool DialogSession::Press(LPARAM lParam, int16_t button) {
  if (!mouse_.Press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), button, ShiftState())) return false;
  // The press may have run a handler that unloaded the form. Otherwise the capture brings the
  // button's release here even when the pointer has left the window.
  if (!destroyed_) SetCapture(hwnd_);
  return true;
}

bool DialogSession::Release(LPARAM lParam, int16_t button) {
  // A release without a press held by the form is left to the default handling.
  if (!mouse_.Holding()) return false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  // The handler may unload the form and end the program.
  mouse_.Release(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), button, ShiftState());
  // No member is touched after the handler has run.
  return true;
}

LRESULT CALLBACK DialogSession::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<DialogSession*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come after WM_NCDESTROY has cleared the pointer get the default handling.
  if (!self || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Receive(message, wParam, lParam);
}

LRESULT DialogSession::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint covers the whole client area, and erasing first
      // would flicker.
      return 1;
    case WM_SIZE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_DPICHANGED:
      // The low word is the horizontal resolution, the high word the vertical; of the suggested
      // rectangle Rescale uses only the centre.
      Rescale(LOWORD(wParam), HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {minimumSize_.cx, minimumSize_.cy};
      return 0;
    }
    case WM_SETCURSOR: {
      // Over the client area and the child controls; the frame keeps its own.
      if (LOWORD(lParam) == HTCLIENT || reinterpret_cast<HWND>(wParam) != hwnd_) {
        ShowPointer();
        // TRUE stops the handling here; otherwise a child window would go on to set its own
        // cursor.
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      if (Press(lParam, 1)) return 0;
      break;
    case WM_RBUTTONDOWN:
      if (Press(lParam, 2)) return 0;
      break;
    case WM_MBUTTONDOWN:
      if (Press(lParam, 4)) return 0;
      break;
    case WM_LBUTTONUP:
      if (Release(lParam, 1)) return 0;
      break;
    case WM_RBUTTONUP:
      if (Release(lParam, 2)) return 0;
      break;
    case WM_MBUTTONUP:
      if (Release(lParam, 4)) return 0;
      break;
    case WM_ACTIVATE:
      // As the dialog manager does: the keyboard goes back where it was.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        focused_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;
      } else if (focused_ && IsWindow(focused_) && IsWindowEnabled(focused_)) {
        SetFocus(focused_);
      } else {
        FocusTypingControl();
      }
      // Not passed on, since the default handling would give the focus to the window itself.
      return 0;
    case WM_COMMAND:
      // Esc and Enter, from the dialog manager.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        if (form_.cancelRequested) form_.cancelRequested();
        return 0;
      }
      if (LOWORD(wParam) == IDOK && lParam == 0) {
        if (form_.okRequested) form_.okRequested();
        return 0;
      }
      // The sender is found by its window. Of the child windows only combo boxes send WM_COMMAND,
      // which the cast in ComboEdited relies on.
      for (auto& [control, child] : children_)
        if (child == reinterpret_cast<HWND>(lParam)) ComboEdited(*control, child, HIWORD(wParam));
      return 0;
    case WM_VSCROLL:
      for (auto& [control, child] : children_) {
        if (child != reinterpret_cast<HWND>(lParam)) continue;
        auto& bar = static_cast<VScrollBarControl&>(*control);
        // Only the arrows act. Paging and dragging the thumb change nothing in the model, and
        // SyncChild sets the bar's position from there.
        if (LOWORD(wParam) == SB_LINEUP) bar.FireArrowUp();
        else if (LOWORD(wParam) == SB_LINEDOWN) bar.FireArrowDown();
        break;
      }
      return 0;
    case WM_CLOSE:
      // The close box, the control menu or Alt+F4: the form decides.
      if (form_.closeRequested) form_.closeRequested();
      // Not passed on, since the default handling would destroy the window without asking the
      // form.
      return 0;
    case WM_NCDESTROY:
      // Cuts the window's link to the session, so that no later message reaches it; this one still
      // gets the default handling below.
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace platform::win32
