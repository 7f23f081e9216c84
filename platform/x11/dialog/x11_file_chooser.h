#pragma once
// The open-file dialog on FLTK: the toolkit's own file chooser, in Japanese,
// showing the record's filters by their descriptions.
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/dialog_open_file.h"

namespace platform::x11 {

// A pattern of the open-file record ("*.MP3") as the toolkit's file-name
// pattern that matches it in any letter case ("*.[Mm][Pp]3"); several patterns
// become one alternative ("{*.[Mm][Pp]3,*.[Ww][Aa][Vv]}").
std::string AnyCasePattern(const std::vector<std::u16string>& patterns);

// Shows the chooser modally in `folder` (when it is a folder; else the user's
// music folder, else the home folder) with the filter `filterIndex` chosen,
// as large as the screen's resolution makes the dialog. The path the user
// picked or typed (UTF-8; a typed relative name in the folder shown); none
// when cancelled.
std::optional<std::string> ChooseFile(const std::string& title, const std::vector<OpenFileFilter>& filters,
                                      size_t filterIndex, const std::string& folder, float twipsPerPixel);

}  // namespace platform::x11
