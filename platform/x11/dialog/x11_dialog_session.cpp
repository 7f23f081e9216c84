#include "platform/x11/dialog/x11_dialog_session.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_mouse.h"
#include "platform/dialog/dialog_on_screen.h"
#include "platform/x11/dialog/x11_dialog_peers.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_work_area.h"

namespace platform::x11 {

DialogWindow::DialogWindow(DialogSession& session, const Rect& client)
    : Fl_Double_Window(client.left, client.top, std::max(1, client.right - client.left),
                       std::max(1, client.bottom - client.top)),
      session_(session) {
  end();
}

void DialogWindow::resize(int x, int y, int w, int h) {
  Fl_Double_Window::resize(x, y, w, h);
  // The toolkit fixes the size of a window without a resizable child when the
  // program sizes it; the frame stays sizable.
  size_range(1, 1);
}

namespace {

// The widgets under `group` that may take the keyboard, in Tab order.
void CollectTabStops(Fl_Group& group, std::vector<Fl_Widget*>& stops) {
  for (int n = 0; n < group.children(); ++n) {
    Fl_Widget* child = group.child(n);
    if (!child->visible() || !child->active()) continue;
    if (Fl_Group* inner = child->as_group())
      CollectTabStops(*inner, stops);
    else if (child->visible_focus())
      stops.push_back(child);
  }
}

// Tab past the last control (Shift+Tab past the first) comes round to the
// other end; the groups inside move the keyboard between their own controls.
bool FocusNext(Fl_Group& window, bool backwards) {
  std::vector<Fl_Widget*> stops;
  CollectTabStops(window, stops);
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  const auto found = std::find(stops.begin(), stops.end(), Fl::focus());
  std::ptrdiff_t at = found == stops.end() ? (backwards ? count : -1) : found - stops.begin();
  for (std::ptrdiff_t n = 0; n < count; ++n) {
    at = ((backwards ? at - 1 : at + 1) % count + count) % count;
    if (stops[static_cast<size_t>(at)] != Fl::focus() && stops[static_cast<size_t>(at)]->take_focus()) return true;
  }
  return false;
}

}  // namespace

int DialogWindow::handle(int event) {
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
    // Without a window manager to take it, Alt+F4 is the close key here.
    if (Fl::event_key() == FL_F + 4 && Fl::event_state(FL_ALT)) {
      if (!session_.Unloaded() && session_.form.closeRequested) session_.form.closeRequested();
      return 1;
    }
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab)
      return FocusNext(*this, Fl::event_state(FL_SHIFT) != 0) ? 1 : 0;
  }
  const int handled = Fl_Double_Window::handle(event);
  // Enter that no control takes (an open list takes it) is the OK action.
  if (!handled && event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    if (!session_.Unloaded() && session_.form.okRequested) session_.form.okRequested();
    return 1;
  }
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG:
    case FL_PUSH:
    case FL_RELEASE:
      if (!session_.Unloaded()) session_.ShowPointer();
      break;
    default:
      break;
  }
  return handled;
}

namespace {

constexpr int kFrameAnswerMs = 500;
constexpr int kMapWaitMs = 2000;

// A dialog without a maximize box; set while the window is withdrawn, so the
// window manager reads it when the window is mapped. Its type is a dialog, so
// that tiling window managers float it at its own size rather than tile it;
// having no owner window, it keeps a task-bar entry to come back from when
// minimized. Its frame stays sizable.
void SetWindowManagerHints(Window window) {
  // Motif hints: functions and decorations of a sizable window with a
  // minimize box and a close box.
  constexpr long kFunctions = 1, kDecorations = 2;
  constexpr long kResize = 2, kMove = 4, kMinimize = 8, kClose = 32;
  constexpr long kBorder = 2, kResizeHandle = 4, kTitle = 8, kMenu = 16, kMinimizeBox = 32;
  long hints[5] = {kFunctions | kDecorations, kResize | kMove | kMinimize | kClose,
                   kBorder | kResizeHandle | kTitle | kMenu | kMinimizeBox, 0, 0};
  Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  // The preferred type first, then the one for managers that do not know it.
  Atom types[2] = {XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False),
                   XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
  XChangeProperty(fl_display, window, XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(types), 2);
}

}  // namespace

DialogSession::DialogSession(DialogForm& dialogForm, Windowing& windowing, const Connection& x,
                             const MousePointer& screenPointer)
    : form(dialogForm), ui(windowing), connection(x), screenPointer_(screenPointer) {}

void DialogSession::Create() {
  Fl_Group::current(nullptr);
  window = new DialogWindow(*this, form.ClientRectPx(ui.TwipsPerPixelX(), ui.TwipsPerPixelY()));
  window->copy_label(ToUtf8(form.caption).c_str());
  window->xclass("Zolen");
  if (Fl_RGB_Image* icon = images.Picture(form.icon)) window->icon(icon);
  window->color(fl_rgb_color(212, 208, 200));
  window->callback(
      [](Fl_Widget*, void* self) {
        // Escape, or the close box, the window menu or the window manager's
        // close key.
        auto* session = static_cast<DialogSession*>(self);
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
          if (session->form.cancelRequested) session->form.cancelRequested();
          return;
        }
        if (session->form.closeRequested) session->form.closeRequested();
      },
      this);

  std::vector<std::pair<DialogControl*, Fl_Widget*>> peers;
  for (DialogControl* control : form.controls) {
    Fl_Group::current(nullptr);
    peers.emplace_back(control, MakePeer(*control, *this));
  }
  for (auto& [control, peer] : peers) {
    Fl_Group* parent = window;
    for (auto& [other, otherPeer] : peers)
      if (other == control->container) parent = otherPeer->as_group();
    parent->add(peer);
  }
  form.onChanged = [this] { PlaceWindow(); };
  window->set_modal();
  // A sizable frame; the controls keep their places and sizes.
  window->resizable(nullptr);
  window->size_range(1, 1);
  Fl_Group::current(nullptr);

  // The X window exists from now on (for its handle and rectangle) but stays
  // unmapped until the modal show.
  window->show();
  XWithdrawWindow(fl_display, fl_xid(window), fl_screen);
  // The classic title property in a form every client can decode.
  const std::string title = ToUtf8(form.caption);
  Xutf8SetWMProperties(fl_display, fl_xid(window), title.c_str(), title.c_str(), nullptr, 0,
                       nullptr, nullptr, nullptr);
  if (form.owner != 0) {
    // The window manager keeps the dialog above the window that asked for it.
    ErrorTrap trap(fl_display);
    XSetTransientForHint(fl_display, fl_xid(window), static_cast<Window>(form.owner));
    XSync(fl_display, False);
  }
  XSync(fl_display, False);
  frame_ = RequestFrameExtents(connection, fl_xid(window), kFrameAnswerMs);
  form.hWnd = static_cast<Handle>(fl_xid(window));
}

void DialogSession::Show() {
  SetWindowManagerHints(fl_xid(window));
  window->show();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapWaitMs);
  XWindowAttributes attributes{};
  while (XGetWindowAttributes(fl_display, fl_xid(window), &attributes) &&
         attributes.map_state != IsViewable && std::chrono::steady_clock::now() < deadline) {
    Fl::wait(0.01);
  }
  ActivateWindow(connection, fl_xid(window), ActivationSource::Application);
}

void DialogSession::PlaceWindow() {
  const float tppX = ui.TwipsPerPixelX(), tppY = ui.TwipsPerPixelY();
  const Rect outer = form.WindowRectPx(tppX, tppY);
  const Rect client = form.ClientRectPx(tppX, tppY);
  const int w = std::max(1, client.right - client.left), h = std::max(1, client.bottom - client.top);
  // The form's rectangle assumes the classic frame; the window manager's
  // frame differs, so the framed window takes the centre of that rectangle.
  const FrameExtents frame = frame_.value_or(FrameExtents{});
  Rect framed{client.left, client.top, 0, 0};
  if (frame_) {
    framed.left = (outer.left + outer.right - (w + frame.left + frame.right)) / 2;
    framed.top = (outer.top + outer.bottom - (h + frame.top + frame.bottom)) / 2;
  }
  framed.right = framed.left + frame.left + w + frame.right;
  framed.bottom = framed.top + frame.top + h + frame.bottom;
  // All of it inside the work area of the monitor under the form's centre:
  // the owner's, or the primary one.
  const Point centre{(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2};
  framed = KeptInside(framed, MonitorWorkAreaAt(connection, centre));
  window->resize(framed.left + frame.left, framed.top + frame.top, w, h);
  XSync(fl_display, False);
}

void DialogSession::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  form.DetachPeers();
  window->hide();
  Fl::delete_widget(window);
  XSync(fl_display, False);
}

void DialogSession::ShowPointer() {
  const ShownPointer shown = PointerAt(form, Fl::event_x(), Fl::event_y(), screenPointer_);
  if (shown.kind == MousePointer::Hourglass) {
    window->cursor(FL_CURSOR_WAIT);
    iconShown_ = false;
    return;
  }
  const DialogControl* under = form.ControlAt(Fl::event_x(), Fl::event_y());
  const CursorImage* icon = shown.icon;
  // A text field sets its own pointer on every move; put ours back over it.
  const bool overText = under && under->GetKind() == DialogControl::Kind::ComboBox;
  const bool unchanged = iconShown_ && icon == shownIcon_ && !overText && !wasOverText_;
  wasOverText_ = overText;
  if (unchanged) return;
  if (icon)
    window->cursor(images.Cursor(*icon), icon->hotSpot.x, icon->hotSpot.y);
  else
    window->cursor(FL_CURSOR_DEFAULT);
  shownIcon_ = icon;
  iconShown_ = true;
}

}  // namespace platform::x11
