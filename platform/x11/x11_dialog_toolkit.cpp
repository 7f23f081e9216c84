#include "platform/x11/x11_dialog_toolkit.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_drawing.h"
#include "platform/x11/x11_dialog_font.h"
#include "platform/x11/x11_dialog_session.h"
#include "platform/posix/posix_desktop_opener.h"
#include "platform/x11/x11_file_chooser.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

namespace {

// ShellExecute's convention is that a result above 32 means success, so a caller testing for that
// accepts 42 and takes 31 and 2 as errors.
constexpr int32_t SE_ERR_NOASSOC = 31;
constexpr int32_t SE_ERR_FNF = 2;
constexpr int32_t kShellSucceeded = 42;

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

class X11DialogToolkit : public DialogToolkit {
 public:
  explicit X11DialogToolkit(X11Windowing& ui) : ui_(ui) {}

  bool Load(DialogForm& form) override {
    fl_open_display();
    if (!fl_display) return false;
    UseDialogFontForMessages(form);
    auto session = std::make_unique<DialogSession>(form, ui_, ui_.connection());
    session->screenPointer = screenPointer_;
    session->Create();
    sessions_.push_back(std::move(session));
    return true;
  }

  void ShowModal(DialogForm& form) override {
    DialogSession* session = Find(form);
    if (!session) return;
    SetWindowManagerHints(fl_xid(session->window));
    session->Show();
    while (!session->unloaded) {
      ui_.WaitEvents(100);
      opener_.Reap();
    }
  }

  void Unload(DialogForm& form) override {
    DialogSession* session = Find(form);
    if (!session || session->unloaded) return;
    session->unloaded = true;
    form.onChanged = nullptr;
    for (DialogControl* control : form.controls) control->onChanged = nullptr;
    session->window->hide();
    // Deleted once the event that unloads it has been handled.
    Fl::delete_widget(session->window);
    XSync(fl_display, False);
  }

  void SetScreenMousePointer(MousePointer pointer) override {
    screenPointer_ = pointer;
    for (auto& session : sessions_) {
      if (session->unloaded) continue;
      session->screenPointer = pointer;
      session->UpdateCursor();
    }
    if (fl_display) XFlush(fl_display);
  }

  int32_t GetOpenFileNameA(OPENFILENAMEA& record) override {
    // Cleared first, so that after a cancel CommDlgExtendedError gives 0 and not the error of an
    // earlier call.
    extendedError_ = 0;
    const std::string title =
        record.lpstrTitle ? ToUtf8(FromAnsi(UpToNul(*record.lpstrTitle))) : std::string();
    const std::string folder =
        record.lpstrInitialDir ? ToUtf8(FromAnsi(UpToNul(*record.lpstrInitialDir))) : std::string();
    // The record counts filters from 1 and the chooser from 0: 3 becomes 2, while 0 and 1 both
    // select the first.
    const size_t filter = record.nFilterIndex > 0 ? record.nFilterIndex - 1 : 0;
    const std::optional<std::string> chosen =
        ChooseFile(title, ReadOpenFileFilters(record), filter, folder, ui_.TwipsPerPixelY());
    if (!chosen) return 0;
    const OpenFileOutcome outcome = CompleteOpenFileName(record, FromUtf8(*chosen));
    extendedError_ = outcome.extendedError;
    return outcome.result;
  }

  uint32_t CommDlgExtendedError() override { return extendedError_; }

  int32_t ShellExecuteA(Handle, const std::string& operation, const std::string& file,
                        const std::string&, const std::string&, int32_t) override {
    if (operation != "open") return SE_ERR_NOASSOC;
    return opener_.Open(ToUtf8(FromAnsi(file))) ? kShellSucceeded : SE_ERR_FNF;
  }

  void MessageBox(Handle, const std::u16string& text, const std::u16string& caption) override {
    const std::string title = ToUtf8(caption);
    fl_message_title(title.c_str());
    fl_close = "OK";
    // The text goes through "%s" so that a percent sign in it is shown and not read as a format.
    fl_alert("%s", ToUtf8(text).c_str());
  }

 private:
  DialogSession* Find(const DialogForm& form) const {
    for (const auto& session : sessions_)
      if (&session->form == &form) return session.get();
    return nullptr;
  }

  // FLTK's own texts (message boxes, its file chooser) in the dialog's font,
  // so that Japanese shows.
  void UseDialogFontForMessages(const DialogForm& form) {
    // The first label with a named font decides; a form without one leaves the fonts as they were.
    for (const DialogControl* control : form.controls) {
      if (const auto* label = dynamic_cast<const LabelControl*>(control); label && !label->font.face.empty()) {
        const Fl_Font font = DialogFltkFont(label->font);
        // FLTK's widgets use these two font slots by default, so remapping them changes the
        // widgets' text without touching each one.
        Fl::set_font(FL_HELVETICA, font);
        Fl::set_font(FL_HELVETICA_BOLD, font);
        fl_message_font(font, FontPixelHeight(label->font, ui_.TwipsPerPixelY()));
        return;
      }
    }
  }

  X11Windowing& ui_;
  std::vector<std::unique_ptr<DialogSession>> sessions_;
  MousePointer screenPointer_ = MousePointer::Default;
  posix::DesktopOpener opener_;
  uint32_t extendedError_ = 0;
};

}  // namespace

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui) {
  return std::make_unique<X11DialogToolkit>(dynamic_cast<X11Windowing&>(ui));
}

}  // namespace platform::x11
