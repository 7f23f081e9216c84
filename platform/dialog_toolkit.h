#pragma once
// The forms toolkit of the settings dialog: skinned dialog windows with their
// controls, the application-wide mouse pointer, the open-file dialog, the
// shell's open verb and a short message box.
#include <cstdint>
#include <string>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/dialog/dialog_open_file.h"
#include "platform/types.h"

namespace platform {

inline constexpr int32_t SW_SHOWNORMAL = 1;

class DialogToolkit {
 public:
  virtual ~DialogToolkit() = default;

  // Creates the native window of `form` with every control, not yet visible,
  // and sets form.hWnd. The form and its controls outlive the native window.
  // False when the window cannot be made.
  virtual bool Load(DialogForm& form) = 0;
  // Shows the loaded form modally; returns once it has been unloaded.
  virtual void ShowModal(DialogForm& form) = 0;
  // Hides and destroys the native window of `form`.
  virtual void Unload(DialogForm& form) = 0;

  // The application-wide pointer: anything but Default overrides every window
  // and control of the program.
  virtual void SetScreenMousePointer(MousePointer pointer) = 0;

  // The open-file dialog, modal over record.hwndOwner. Non-zero when a file was
  // chosen; CommDlgExtendedError then tells why a zero result was no choice.
  virtual int32_t GetOpenFileNameA(OPENFILENAMEA& record) = 0;
  virtual uint32_t CommDlgExtendedError() = 0;

  // The shell's verb (here only "open") on a file or address; above 32 on success.
  virtual int32_t ShellExecuteA(Handle hwnd, const std::string& operation,
                                const std::string& file, const std::string& parameters,
                                const std::string& directory, int32_t showCmd) = 0;

  // A short message with an OK button, modal over `owner`.
  virtual void MessageBox(Handle owner, const std::u16string& text,
                          const std::u16string& caption) = 0;
};

}  // namespace platform
