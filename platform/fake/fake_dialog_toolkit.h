#pragma once
// The test double of the dialog toolkit: records what the logic asks for, lets a
// test act while a form is shown modally, and scripts the open-file dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_toolkit.h"
#include "platform/fake/fake_windowing.h"

namespace platform::fake {

// A loaded form is a window of the fake window system, titled with its caption
// and placed at its outer rectangle, so that FindWindowA and GetWindowRect see it.
class FakeDialogToolkit : public DialogToolkit {
 public:
  explicit FakeDialogToolkit(FakeWindowing& ui) : ui_(ui) {}

  // --- Script ---
  // Runs while a form is shown modally (clicks, typing, closing).
  std::function<void(DialogForm&)> onShowModal;
  // The path the open-file dialog returns; nullopt: the user cancels.
  std::optional<std::u16string> openFileChoice;
  // Runs when a message box is shown, e.g. to check the state at that moment.
  std::function<void(const std::u16string& text)> onMessageBox;

  // --- Observations ---
  std::vector<std::string> calls;  // "Load", "ShowModal", "Unload", "GetOpenFileNameA", ...
  DialogForm* loadedForm = nullptr;
  bool unloaded = false;
  std::vector<MousePointer> screenPointers;
  MousePointer screenPointer = MousePointer::Default;
  std::optional<OPENFILENAMEA> lastOpenFileRecord;
  struct ShellCall {
    Handle hwnd;
    std::string operation, file, parameters, directory;
    int32_t showCmd;
  };
  std::vector<ShellCall> shellCalls;
  std::vector<std::u16string> messages;

  // A control of the loaded form by name; fails the lookup loudly for a typo.
  DialogControl& Control(std::u16string_view name) const;
  template <class T>
  T& ControlAs(std::u16string_view name) const {
    return dynamic_cast<T&>(Control(name));
  }
  // A press and a release of the left button on a control.
  void Click(std::u16string_view name) const;

  // --- DialogToolkit ---
  bool Load(DialogForm& form) override;
  void ShowModal(DialogForm& form) override;
  void Unload(DialogForm& form) override;
  void SetScreenMousePointer(MousePointer pointer) override;
  int32_t GetOpenFileNameA(OPENFILENAMEA& record) override;
  uint32_t CommDlgExtendedError() override { return extendedError_; }
  int32_t ShellExecuteA(Handle hwnd, const std::string& operation, const std::string& file,
                        const std::string& parameters, const std::string& directory,
                        int32_t showCmd) override;
  void MessageBox(Handle owner, const std::u16string& text,
                  const std::u16string& caption) override;

 private:
  FakeWindowing& ui_;
  std::unique_ptr<SurfaceWindow> window_;
  uint32_t extendedError_ = 0;
};

}  // namespace platform::fake
