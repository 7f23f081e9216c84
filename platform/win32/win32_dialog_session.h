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
#include "platform/dialog/dialog_rescale.h"
#include "platform/graphics/surface.h"
#include "platform/windowing.h"
#include "platform/win32/win32_dialog_gdi.h"
#include "platform/win32/win32_windowing.h"

namespace platform::win32 {

class DialogSession {
 public:
  // `screenPointer` is the application-wide pointer, kept by the toolkit.
  DialogSession(DialogForm& form, Win32Windowing& ui, const MousePointer& screenPointer);
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // Creates the window and its children, hidden, and sets form.hWnd.
  bool Create();
  // Shows the window (modally: its owner is disabled until it goes) with the
  // keyboard in its first control.
  void Show();
  // Hides and destroys the window, enabling its owner first; the model stays.
  void Unload();
  bool Unloaded() const { return destroyed_; }
  // Shows the pointer that belongs where the mouse is now.
  void ShowPointer();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
  void Place();
  // WM_DPICHANGED: the dialog as at that resolution, centred where Windows suggests.
  void Rescale(UINT dotsPerInchX, UINT dotsPerInchY, const RECT& suggested);
  void Paint();
  void PaintCaption(const LabelControl& label, const Rect& area, const Rect& clip);
  void Follow(DialogControl& control);
  void FitToText(LabelControl& label);
  void SyncChild(DialogControl& control, HWND child);
  void ComboEdited(DialogControl& control, HWND child, int notification);
  // The keyboard to the control that takes typing, or to the window itself.
  void FocusTypingControl();
  bool Press(LPARAM lParam, int16_t button);
  bool Release(LPARAM lParam, int16_t button);
  HFONT FontFor(const DialogFont& font);
  HCURSOR CursorFor(const CursorImage& cursor);

  DialogForm& form_;
  Win32Windowing& ui_;
  const MousePointer& screenPointer_;
  DialogMouse mouse_;
  HWND hwnd_ = nullptr;
  // The form's owner, or a hidden one of ours that keeps the dialog off the task bar.
  HWND owner_ = nullptr;
  bool ownerIsOurs_ = false;
  bool ownerDisabled_ = false;
  // The control that had the keyboard when the window was last active.
  HWND focused_ = nullptr;
  std::map<DialogControl*, HWND> children_;
  Surface composed_;
  ClientImage image_;
  ::HDC measure_ = nullptr;
  std::map<std::tuple<std::u16string, float, bool>, HFONT> fonts_;
  std::map<const CursorImage*, HCURSOR> cursors_;
  HICON icon_ = nullptr;
  SIZE minimumSize_{};
  // The resolution the dialog is laid out for: the screen's at first, then its monitor's.
  float twipsPerPixelX_ = 15, twipsPerPixelY_ = 15;
  DialogRescale rescale_;
  bool destroyed_ = false;
};

}  // namespace platform::win32
