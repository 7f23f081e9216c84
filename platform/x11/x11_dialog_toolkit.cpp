#include "platform/x11/x11_dialog_toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/dialog_drawing.h"
#include "platform/x11/x11_dialog_font.h"
#include "platform/x11/x11_dialog_session.h"
#include "platform/x11/x11_dialog_shell.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

namespace {

constexpr uint32_t CDERR_DIALOGFAILURE = 0xFFFF;
constexpr int32_t SE_ERR_NOASSOC = 31;
constexpr int32_t SE_ERR_FNF = 2;
constexpr int32_t kShellSucceeded = 42;

// The filter list in FLTK's form: "description\tpattern" lines; "*.ext"
// patterns match either case, as the names of the system the record comes from.
std::string FltkFilter(const std::vector<OpenFileFilter>& filters) {
  std::string out;
  for (const OpenFileFilter& filter : filters) {
    std::vector<std::string> extensions;
    std::vector<std::string> others;
    for (const std::u16string& pattern : filter.patterns) {
      const std::string text = ToUtf8(pattern);
      if (text.rfind("*.", 0) != 0 || text.find_first_of("*?[{", 2) != std::string::npos) {
        others.push_back(text);
        continue;
      }
      std::string upper = text.substr(2), lower = upper;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const std::string& e : {upper, lower})
        if (std::find(extensions.begin(), extensions.end(), e) == extensions.end())
          extensions.push_back(e);
    }
    std::string patterns;
    if (!extensions.empty()) {
      patterns = "*.{";
      for (size_t i = 0; i < extensions.size(); ++i) patterns += (i ? "," : "") + extensions[i];
      patterns += "}";
    } else if (!others.empty()) {
      patterns = others.front();
    }
    if (!out.empty()) out += "\n";
    out += ToUtf8(filter.description) + "\t" + patterns;
  }
  return out;
}

// A dialog without a maximize box; set while the window is withdrawn, so the
// window manager reads it when the window is mapped. It stays an ordinary
// top-level window, so that it has a task-bar entry to come back from when
// minimized.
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
    extendedError_ = 0;
    Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
    const std::string title =
        record.lpstrTitle ? ToUtf8(FromAnsi(UpToNul(*record.lpstrTitle))) : std::string();
    if (!title.empty()) chooser.title(title.c_str());
    const std::string filter = FltkFilter(ReadOpenFileFilters(record));
    if (!filter.empty()) chooser.filter(filter.c_str());
    chooser.filter_value(record.nFilterIndex > 0 ? static_cast<int>(record.nFilterIndex) - 1 : 0);
    const std::string folder =
        record.lpstrInitialDir ? ToUtf8(FromAnsi(UpToNul(*record.lpstrInitialDir))) : std::string();
    if (!folder.empty()) chooser.directory(folder.c_str());
    switch (chooser.show()) {
      case 0: {
        const OpenFileOutcome outcome = CompleteOpenFileName(record, FromUtf8(chooser.filename()));
        extendedError_ = outcome.extendedError;
        return outcome.result;
      }
      case 1:
        return 0;
      default:
        extendedError_ = CDERR_DIALOGFAILURE;
        return 0;
    }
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
    for (const DialogControl* control : form.controls) {
      if (const auto* label = dynamic_cast<const LabelControl*>(control); label && !label->font.face.empty()) {
        const Fl_Font font = DialogFltkFont(label->font);
        Fl::set_font(FL_HELVETICA, font);
        fl_message_font(font, FontPixelHeight(label->font, ui_.TwipsPerPixelY()));
        return;
      }
    }
  }

  X11Windowing& ui_;
  std::vector<std::unique_ptr<DialogSession>> sessions_;
  MousePointer screenPointer_ = MousePointer::Default;
  DesktopOpener opener_;
  uint32_t extendedError_ = 0;
};

}  // namespace

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui) {
  return std::make_unique<X11DialogToolkit>(dynamic_cast<X11Windowing&>(ui));
}

}  // namespace platform::x11
