#pragma once
// One loaded dialog on Win32: a top-level window with a sizable frame whose
// client area shows the model's windowless controls, painted through the shared
// painter with GDI's text, and real child windows for the combo boxes and
// scroll bars. It follows every change of the model and hands input to it.
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/dialog/dialog_mouse.h"
#include "platform/graphics/surface.h"
#include "platform/windowing.h"
#include "platform/win32/win32_dialog_gdi.h"

namespace platform::win32 {

class DialogSession {
 public:
  // `screenPointer` is the application-wide pointer, kept by the toolkit.
  DialogSession(DialogForm& form, Windowing& ui, const MousePointer& screenPointer);
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // Creates the window and its children, hidden, and sets form.hWnd.
  bool Create();
  void Show();
  // Hides and destroys the window; the model stays.
  void Unload();
  bool Unloaded() const { return destroyed_; }
  // Shows the pointer that belongs where the mouse is now.
  void ShowPointer();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
  void Place();
  void Paint();
  void PaintCaption(const LabelControl& label, const Rect& area, const Rect& clip);
  void Follow(DialogControl& control);
  void FitToText(LabelControl& label);
  void SyncChild(DialogControl& control, HWND child);
  void ComboEdited(DialogControl& control, HWND child, int notification);
  bool Press(LPARAM lParam, int16_t button);
  bool Release(LPARAM lParam, int16_t button);
  HFONT FontFor(const DialogFont& font);
  HCURSOR CursorFor(const CursorImage& cursor);

  DialogForm& form_;
  Windowing& ui_;
  const MousePointer& screenPointer_;
  DialogMouse mouse_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;  // hidden: keeps the dialog off the task bar
  std::map<DialogControl*, HWND> children_;
  Surface composed_;
  ClientImage image_;
  ::HDC measure_ = nullptr;
  std::map<std::tuple<std::u16string, float, bool>, HFONT> fonts_;
  std::map<const CursorImage*, HCURSOR> cursors_;
  HICON icon_ = nullptr;
  SIZE minimumSize_{};
  bool destroyed_ = false;
};

}  // namespace platform::win32
