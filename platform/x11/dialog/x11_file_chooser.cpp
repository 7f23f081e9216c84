#include "platform/x11/dialog/x11_file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/text/ansi_text.h"
#include "platform/x11/dialog/x11_widget_scale.h"

namespace platform::x11 {

namespace {

constexpr char kAllFiles[] = "すべてのファイル (*)";

void UseJapaneseLabels() {
  Fl_File_Chooser::add_favorites_label = "お気に入りに追加";
  Fl_File_Chooser::all_files_label = kAllFiles;
  Fl_File_Chooser::custom_filter_label = "パターンを指定";
  Fl_File_Chooser::existing_file_label = "既存のファイルを選んでください。";
  Fl_File_Chooser::favorites_label = "お気に入り";
  Fl_File_Chooser::filename_label = "ファイル名:";
  Fl_File_Chooser::filesystems_label = "ファイルシステム";
  Fl_File_Chooser::manage_favorites_label = "お気に入りの整理";
  Fl_File_Chooser::new_directory_label = "新しいフォルダの名前:";
  Fl_File_Chooser::new_directory_tooltip = "新しいフォルダを作る";
  Fl_File_Chooser::preview_label = "プレビュー";
  Fl_File_Chooser::save_label = "保存";
  Fl_File_Chooser::show_label = "種類:";
  Fl_File_Chooser::hidden_label = "隠しファイルを表示";
  fl_ok = "OK";
  fl_cancel = "キャンセル";
}

bool IsFolder(const std::string& path) { return !path.empty() && fl_filename_isdir(path.c_str()); }

// XDG_MUSIC_DIR of the user's folder list ("$HOME/Music" or an absolute path).
std::string MusicFolder(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string list = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(list);
  std::string line;
  const std::string key = "XDG_MUSIC_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value.empty() || value[0] != '/' ? std::string() : value;
  }
  return {};
}

std::string StartFolder(const std::string& folder) {
  if (IsFolder(folder)) return folder;
  const char* homeVariable = std::getenv("HOME");
  const std::string home = homeVariable ? homeVariable : "";
  if (const std::string music = MusicFolder(home); IsFolder(music)) return music;
  return IsFolder(home) ? home : ".";
}

// A menu label shows the text as it is: '/', '\' and '&' are menu syntax.
std::string MenuLabel(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '/' || c == '\\') out += '\\';
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

template <class T>
T* FindWidget(Fl_Group& group) {
  for (int i = 0; i < group.children(); ++i) {
    Fl_Widget* child = group.child(i);
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (Fl_Group* inner = child->as_group())
      if (T* found = FindWidget<T>(*inner)) return found;
  }
  return nullptr;
}

// The chooser takes the pattern of its "show" list from the text between the
// first '(' and the last ')' of the entry, which a description like
// "BGMﾌｧｲﾙ (MP3 WAV)" spoils; the entries here name their patterns themselves.
struct FilterChoice {
  Fl_File_Chooser* chooser = nullptr;
  Fl_File_Browser* files = nullptr;
  std::vector<std::string> patterns;

  void Apply(size_t index) {
    if (index >= patterns.size()) return;
    files->filter(patterns[index].c_str());
    chooser->rescan_keep_filename();
  }
  static void Changed(Fl_Widget* widget, void* self) {
    auto* choice = static_cast<FilterChoice*>(self);
    choice->Apply(static_cast<size_t>(static_cast<Fl_Choice*>(widget)->value()));
  }
};

// The name field takes a name as it is typed. The chooser's own handler
// completes names and changes folders at every '/' as the text changes,
// which scrambles a path typed faster than it follows; here the text is left
// alone, and Enter opens the folder it names or takes the file.
struct TypedName {
  Fl_File_Chooser* chooser = nullptr;
  Fl_File_Input* field = nullptr;
  Fl_Return_Button* ok = nullptr;

  // A relative name lies in the folder shown.
  std::string Path() const {
    const std::string text = field->value();
    if (text.empty() || text[0] == '/') return text;
    const std::string folder = chooser->directory() ? chooser->directory() : "";
    return folder.empty() || folder.back() == '/' ? folder + text : folder + "/" + text;
  }

  static void Changed(Fl_Widget*, void* self) { static_cast<TypedName*>(self)->Handle(); }

  void Handle() {
    const std::string path = Path();
    const bool enter = Fl::event() == FL_KEYBOARD &&
                       (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
    // A click on a folder of the path bar above the text opens that folder too.
    const bool click = Fl::event() == FL_RELEASE;
    if ((enter || click) && IsFolder(path)) {
      chooser->directory(path.c_str());  // lists it and puts it into the field
      return;
    }
    if (enter && !path.empty()) {
      field->value(path.c_str());
      chooser->hide();
      return;
    }
    if (ok) {
      if (!path.empty() && !IsFolder(path)) ok->activate(); else ok->deactivate();
    }
  }
};

}  // namespace

std::string AnyCasePattern(const std::vector<std::u16string>& patterns) {
  std::vector<std::string> parts;
  for (const std::u16string& pattern : patterns) {
    std::string part;
    for (const char c : ToUtf8(pattern)) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (std::isalpha(u) && u < 0x80) {
        part += '[';
        part += static_cast<char>(std::toupper(u));
        part += static_cast<char>(std::tolower(u));
        part += ']';
      } else {
        part += c;
      }
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "*";
  if (parts.size() == 1) return parts.front();
  std::string joined = "{";
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "," : "") + parts[i];
  return joined + "}";
}

std::optional<std::string> ChooseFile(const std::string& title, const std::vector<OpenFileFilter>& filters,
                                      size_t filterIndex, const std::string& folder, float twipsPerPixel) {
  UseJapaneseLabels();
  // CREATE: a typed name is taken whether or not the file exists.
  Fl_File_Chooser chooser(StartFolder(folder).c_str(), "*", Fl_File_Chooser::SINGLE | Fl_File_Chooser::CREATE,
                          title.c_str());
  chooser.preview(0);
  chooser.ok_label("開く");
  Fl_Window* window = chooser.newButton->window();
  Fl_Choice* show = window ? FindWidget<Fl_Choice>(*window) : nullptr;
  Fl_File_Browser* files = window ? FindWidget<Fl_File_Browser>(*window) : nullptr;
  FilterChoice choice{&chooser, files, {}};
  if (show && files) {
    show->clear();
    for (const OpenFileFilter& filter : filters) {
      show->add(MenuLabel(ToUtf8(filter.description)).c_str());
      choice.patterns.push_back(AnyCasePattern(filter.patterns));
    }
    show->add(MenuLabel(kAllFiles).c_str());
    choice.patterns.push_back("*");
    show->callback(FilterChoice::Changed, &choice);
    const size_t index = filterIndex < filters.size() ? filterIndex : 0;
    show->value(static_cast<int>(index));
    choice.Apply(index);
  }
  TypedName typed{&chooser, window ? FindWidget<Fl_File_Input>(*window) : nullptr,
                  window ? FindWidget<Fl_Return_Button>(*window) : nullptr};
  if (typed.field) typed.field->callback(TypedName::Changed, &typed);
  if (window) ScaleWidgets(*window, twipsPerPixel);
  chooser.show();
  while (chooser.shown()) Fl::wait();
  const char* chosen = chooser.value();
  if (!chosen || !*chosen) return std::nullopt;
  // Taken with 開く, a relative name is still as typed.
  const std::string path = typed.field ? typed.Path() : std::string(chosen);
  if (IsFolder(path)) return std::nullopt;
  return path;
}

}  // namespace platform::x11
