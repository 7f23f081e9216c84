#pragma once
// One loaded dialog on FLTK: its window, the native peers of its controls, and
// the pointer shown over them.
#include <FL/Fl_Double_Window.H>

#include <vector>

#include "platform/dialog_form.h"
#include "platform/windowing.h"
#include "platform/x11/x11_dialog_images.h"

namespace platform::x11 {

class DialogSession;

class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(DialogSession& session, const Rect& client);
  int handle(int event) override;

 private:
  DialogSession& session_;
};

class DialogSession {
 public:
  DialogSession(DialogForm& form, Windowing& ui);
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  DialogForm& form;
  Windowing& ui;
  DialogImages images;
  DialogWindow* window = nullptr;
  bool unloaded = false;
  MousePointer screenPointer = MousePointer::Default;

  // Creates the window and every peer, then the X window, kept unmapped.
  void Create();
  // Shows the pointer for the screen setting, or for the control under the mouse.
  void UpdateCursor();
  // Where a control's peer lies in the window.
  Rect PeerBounds(const DialogControl& control) const { return form.ClientBounds(control); }
  float TwipsPerPixelY() const { return ui.TwipsPerPixelY(); }

 private:
  void PlaceWindow();
  const CursorImage* shownIcon_ = nullptr;
  bool iconShown_ = false;
  // The text field sets its own pointer when the mouse enters or leaves it.
  bool wasOverText_ = false;
};

}  // namespace platform::x11
