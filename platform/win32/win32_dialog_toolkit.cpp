// The forms toolkit of the settings dialog on Windows: each form a top-level
// window whose windowless controls are painted from the shared model, with a
// real combo box and scroll bar; the common open-file dialog, the shell's open
// verb and message boxes. The windowing owns the message loop: the modal show
// waits through it.
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog_sessions.h"
#include "platform/text/ansi_text.h"
#include "platform/win32/win32_dialog_toolkit.h"
#include "platform/win32/win32_dialog_session.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/windows_api.h"

#include <commdlg.h>
#include <shellapi.h>

namespace platform::win32 {

namespace {

// Room for any path the user may pick; what the record can hold is decided after.
constexpr size_t kChosenPathCapacity = 32768;

// A missing string becomes an empty one, and a present one is cut at its first NUL before
// conversion.
std::u16string RecordText(const std::optional<std::string>& text) {
  return text ? FromAnsi(UpToNul(*text)) : std::u16string();
}

// Keeps one session for each loaded form and passes the modal loop, unloading and the screen
// pointer to the session list. The ANSI calls convert their text to UTF-16 and use the wide
// Windows functions.
class Win32DialogToolkit : public DialogToolkit {
 public:
  explicit Win32DialogToolkit(Win32Windowing& ui) : ui_(ui) {}

  bool Load(DialogForm& form) override {
    auto session = std::make_unique<DialogSession>(form, ui_, sessions_.ScreenPointer());
    // A session joins the list only once its window exists; a failed one is destroyed on return,
    // and the caller gets false.
    if (!session->Create()) return false;
    sessions_.Add(form, std::move(session));
    return true;
  }

  void ShowModal(DialogForm& form) override { sessions_.ShowModal(form, ui_); }

  void Unload(DialogForm& form) override { sessions_.Unload(form); }

  void SetScreenMousePointer(MousePointer pointer) override { sessions_.SetScreenPointer(pointer); }

  int32_t GetOpenFileNameA(OPENFILENAMEA& record) override {
    // Cleared first, so that an error from an earlier call is not reported for this one.
    extendedError_ = 0;
    // The dialog structure below holds only pointers into these strings, so they must live until
    // GetOpenFileNameW returns.
    const std::u16string filter = record.lpstrFilter ? WideFilterList(ReadOpenFileFilters(record)) : u"";
    const std::u16string title = RecordText(record.lpstrTitle);
    const std::u16string folder = RecordText(record.lpstrInitialDir);
    const std::u16string extension = RecordText(record.lpstrDefExt);
    // The dialog reads a proposed file name from this buffer, so it has to start with a
    // terminator; zeros mean no proposal.
    std::vector<wchar_t> file(kChosenPathCapacity, L'\0');
    std::vector<wchar_t> fileTitle(kChosenPathCapacity, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ToHwnd(record.hwndOwner);
    dialog.hInstance = GetModuleHandleW(nullptr);
    // A string absent from the record is passed as null rather than as empty text, which leaves
    // the choice to the dialog's own default.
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
      // Zero means either cancelled or failed, and only the extended error tells which: it is 0
      // after a cancel. The leading colons pick the Windows function over the method of the same
      // name.
      extendedError_ = ::CommDlgExtendedError();
      return 0;
    }
    // The user's choice can still fail here, when it is written back into the caller's record, so
    // both the result and the error are taken from the outcome.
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
    // ShellExecuteW returns a status dressed as a handle, where values above 32 mean success, so
    // narrowing it to 32 bits keeps its meaning.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(result));
  }

  void MessageBox(Handle owner, const std::u16string& text, const std::u16string& caption) override {
    MessageBoxW(ToHwnd(owner), Wide(text), Wide(caption), MB_OK | MB_ICONEXCLAMATION);
  }

 private:
  Win32Windowing& ui_;
  DialogSessions<DialogSession> sessions_;
  // The outcome of the latest GetOpenFileNameA call; message boxes and ShellExecuteA do not change
  // it.
  uint32_t extendedError_ = 0;
};

}  // namespace

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui) {
  // The cast is to a reference, so any other kind of windowing throws std::bad_cast. The toolkit
  // keeps that reference, and the windowing has to outlive it.
  return std::make_unique<Win32DialogToolkit>(dynamic_cast<Win32Windowing&>(ui));
}

}  // namespace platform::win32
