/*
 * Implements the dialog toolkit interface on FLTK: form windows, the file chooser, message boxes
 * and opening files. Load opens the display and registers a session for the form, and ShowModal
 * and Unload then reach that session through the shared session list. The Windows-style calls turn
 * ANSI or UTF-16 text into UTF-8 for FLTK and give their results back as Windows codes.
 */
#include "platform/x11/dialog/x11_dialog_toolkit.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_drawing.h"
#include "platform/dialog/dialog_sessions.h"
#include "platform/x11/dialog/x11_dialog_font.h"
#include "platform/x11/dialog/x11_dialog_session.h"
#include "platform/posix/posix_desktop_opener.h"
#include "platform/x11/dialog/x11_file_chooser.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

namespace {

// ShellExecute's convention: a value above 32 means success, so 31 and 2 read as failures and 42
// as success.
constexpr int32_t SE_ERR_NOASSOC = 31;
constexpr int32_t SE_ERR_FNF = 2;
constexpr int32_t kShellSucceeded = 42;

class X11DialogToolkit : public DialogToolkit {
 public:
  explicit X11DialogToolkit(X11Windowing& ui) : ui_(ui) {}

  bool Load(DialogForm& form) override {
    fl_open_display();
    if (!fl_display) return false;
    UseDialogFontForMessages(form);
    // The session is in the list before Create() builds its window and peers.
    sessions_.Add(form, std::make_unique<DialogSession>(form, ui_, ui_.connection(), sessions_.ScreenPointer()))
        .Create();
    return true;
  }

  void ShowModal(DialogForm& form) override { sessions_.ShowModal(form, ui_, [this] { opener_.Reap(); }); }

  void Unload(DialogForm& form) override { sessions_.Unload(form); }

  void SetScreenMousePointer(MousePointer pointer) override {
    sessions_.SetScreenPointer(pointer);
    // Pushes queued X requests out now, as the program may stay busy without returning to the
    // event loop. Before the display is opened there is nothing to flush.
    if (fl_display) XFlush(fl_display);
  }

  int32_t GetOpenFileNameA(OPENFILENAMEA& record) override {
    // Cleared first, so a cancelled chooser returns 0 with error 0, which callers tell apart from
    // a failure by CommDlgExtendedError().
    extendedError_ = 0;
    const std::string title =
        record.lpstrTitle ? ToUtf8(FromAnsi(UpToNul(*record.lpstrTitle))) : std::string();
    const std::string folder =
        record.lpstrInitialDir ? ToUtf8(FromAnsi(UpToNul(*record.lpstrInitialDir))) : std::string();
    // The record counts filters from 1 and ChooseFile from 0: 3 becomes 2, while 0 stays 0, the
    // first filter.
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
    // FLTK uses this title for the next message box only, so it is set on each call.
    fl_message_title(title.c_str());
    fl_close = "OK";
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    fl_alert("%s", ToUtf8(text).c_str());
  }

 private:
  // FLTK's own texts (message boxes, its file chooser) in the dialog's font,
  // so that Japanese shows.
  void UseDialogFontForMessages(const DialogForm& form) {
    // The first label that names a font face decides; without one, FLTK's fonts stay as they are.
    for (const DialogControl* control : form.controls) {
      if (const auto* label = dynamic_cast<const LabelControl*>(control); label && !label->font.face.empty()) {
        const Fl_Font font = DialogFltkFont(label->font);
        // Replacing the table entries changes every widget that draws with Helvetica, FLTK's
        // default face.
        Fl::set_font(FL_HELVETICA, font);
        Fl::set_font(FL_HELVETICA_BOLD, font);
        fl_message_font(font, FontPixelHeight(label->font, ui_.TwipsPerPixelY()));
        return;
      }
    }
  }

  X11Windowing& ui_;
  DialogSessions<DialogSession> sessions_;
  posix::DesktopOpener opener_;
  uint32_t extendedError_ = 0;
};

}  // namespace

std::unique_ptr<DialogToolkit> MakeDialogToolkit(X11Windowing& ui) {
  return std::make_unique<X11DialogToolkit>(ui);
}

}  // namespace platform::x11
