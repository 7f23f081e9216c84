#pragma once
// One loaded dialog on FLTK: its window, the native peers of its controls, and
// the pointer shown over them.
#include <FL/Fl_Double_Window.H>

#include <optional>
#include <vector>

#include "platform/dialog/dialog_form.h"
#include "platform/windowing.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/dialog/x11_dialog_images.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

class DialogSession;

class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(DialogSession& session, const Rect& client);
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 private:
  DialogSession& session_;
};

class DialogSession {
 public:
  // `screenPointer` is the application-wide pointer, kept by the toolkit.
  DialogSession(DialogForm& form, Windowing& ui, const Connection& connection, const MousePointer& screenPointer);
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  DialogForm& form;
  Windowing& ui;
  const Connection& connection;
  DialogImages images;
  DialogWindow* window = nullptr;

  // Creates the window and every peer, then the X window, kept unmapped.
  void Create();
  // Maps the window and gives it the input focus.
  void Show();
  // Hides the window and deletes it once the event that unloads it has been
  // handled; the model stays.
  void Unload();
  bool Unloaded() const { return unloaded_; }
  // Shows the pointer for the screen setting, or for the control under the mouse.
  void ShowPointer();
  // Where a control's peer lies in the window.
  Rect PeerBounds(const DialogControl& control) const { return form.ClientBounds(control); }
  float TwipsPerPixelX() const { return ui.TwipsPerPixelX(); }
  float TwipsPerPixelY() const { return ui.TwipsPerPixelY(); }

 private:
  void PlaceWindow();
  const MousePointer& screenPointer_;
  bool unloaded_ = false;
  // The frame the window manager gives the window; none without one.
  std::optional<FrameExtents> frame_;
  const CursorImage* shownIcon_ = nullptr;
  bool iconShown_ = false;
  // The text field sets its own pointer when the mouse enters or leaves it.
  bool wasOverText_ = false;
};

}  // namespace platform::x11
