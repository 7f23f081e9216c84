// The forms toolkit of the settings dialog on Windows: each form a top-level
// window whose windowless controls are painted from the shared model, with a
// real combo box and scroll bar; the common open-file dialog, the shell's open
// verb and message boxes. The windowing owns the message loop: the modal show
// waits through it.
#include <memory>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_dialog_window.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/windows_api.h"

#include <commdlg.h>
#include <shellapi.h>

namespace platform::win32 {

namespace {

// Room for any path the user may pick; what the record can hold is decided after.
constexpr size_t kChosenPathCapacity = 32768;

std::u16string RecordText(const std::optional<std::string>& text) {
  return text ? FromAnsi(UpToNul(*text)) : std::u16string();
}

class Win32DialogToolkit : public DialogToolkit {
 public:
  explicit Win32DialogToolkit(Win32Windowing& ui) : ui_(ui) {}

  bool Load(DialogForm& form) override {
    auto window = std::make_unique<DialogWindow>(form, ui_, screenPointer_);
    if (!window->Create()) return false;
    windows_.push_back(std::move(window));
    return true;
  }

  void ShowModal(DialogForm& form) override {
    DialogWindow* window = Find(form);
    if (!window) return;
    window->ShowModal();
    while (!window->Destroyed()) ui_.WaitEvents(100);
  }

  void Unload(DialogForm& form) override {
    // Kept until the toolkit goes: the message that unloads it is still running.
    if (DialogWindow* window = Find(form)) window->Destroy();
  }

  void SetScreenMousePointer(MousePointer pointer) override {
    screenPointer_ = pointer;
    for (const auto& window : windows_) window->ShowPointer();
  }

  int32_t GetOpenFileNameA(OPENFILENAMEA& record) override {
    extendedError_ = 0;
    const std::u16string filter = record.lpstrFilter ? WideFilterList(ReadOpenFileFilters(record)) : u"";
    const std::u16string title = RecordText(record.lpstrTitle);
    const std::u16string folder = RecordText(record.lpstrInitialDir);
    const std::u16string extension = RecordText(record.lpstrDefExt);
    std::vector<wchar_t> file(kChosenPathCapacity, L'\0');
    std::vector<wchar_t> fileTitle(kChosenPathCapacity, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ToHwnd(record.hwndOwner);
    dialog.hInstance = GetModuleHandleW(nullptr);
    dialog.lpstrFilter = record.lpstrFilter ? Wide(filter) : nullptr;
    dialog.nFilterIndex = record.nFilterIndex;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrFileTitle = record.lpstrFileTitle ? fileTitle.data() : nullptr;
    dialog.nMaxFileTitle = record.lpstrFileTitle ? static_cast<DWORD>(fileTitle.size()) : 0;
    dialog.lpstrInitialDir = record.lpstrInitialDir ? Wide(folder) : nullptr;
    dialog.lpstrTitle = record.lpstrTitle ? Wide(title) : nullptr;
    dialog.Flags = record.Flags;
    dialog.lpstrDefExt = record.lpstrDefExt ? Wide(extension) : nullptr;
    dialog.lCustData = record.lCustData;

    if (!GetOpenFileNameW(&dialog)) {
      extendedError_ = ::CommDlgExtendedError();
      return 0;
    }
    const OpenFileOutcome outcome = CompleteOpenFileName(record, FromWide(file.data()));
    extendedError_ = outcome.extendedError;
    return outcome.result;
  }

  uint32_t CommDlgExtendedError() override { return extendedError_; }

  int32_t ShellExecuteA(Handle hwnd, const std::string& operation, const std::string& file,
                        const std::string& parameters, const std::string& directory, int32_t showCmd) override {
    const std::u16string verb = FromAnsi(operation), target = FromAnsi(file), arguments = FromAnsi(parameters),
                         folder = FromAnsi(directory);
    HINSTANCE result = ShellExecuteW(ToHwnd(hwnd), Wide(verb), Wide(target), Wide(arguments), Wide(folder), showCmd);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(result));
  }

  void MessageBox(Handle owner, const std::u16string& text, const std::u16string& caption) override {
    MessageBoxW(ToHwnd(owner), Wide(text), Wide(caption), MB_OK | MB_ICONEXCLAMATION);
  }

 private:
  DialogWindow* Find(const DialogForm& form) const {
    for (const auto& window : windows_)
      if (&window->form() == &form) return window.get();
    return nullptr;
  }

  Win32Windowing& ui_;
  std::vector<std::unique_ptr<DialogWindow>> windows_;
  MousePointer screenPointer_ = MousePointer::Default;
  uint32_t extendedError_ = 0;
};

}  // namespace

std::unique_ptr<platform::DialogToolkit> MakeDialogToolkit(platform::Windowing& ui) {
  return std::make_unique<Win32DialogToolkit>(dynamic_cast<Win32Windowing&>(ui));
}

}  // namespace platform::win32
