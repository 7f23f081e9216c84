#pragma once
// The user's folders on POSIX systems, by the XDG rules: the settings in
// $XDG_CONFIG_HOME/zolen (~/.config/zolen), the bitmap in a private folder
// $XDG_RUNTIME_DIR/zolen, or else $XDG_CACHE_HOME/zolen (~/.cache/zolen).
// A folder is used only when it belongs to the user; the bitmap's folder, and
// the one it is made in, must also be closed to everybody else.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/posix/posix_file_descriptor.h"
#include "platform/storage/file_folders.h"

namespace platform {

// `environment` gives a variable's value, or nullopt when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;

inline constexpr char kUserFolderName[] = "zolen";

// The folders of the run. A private folder for the bitmap is opened once and
// held: its path names the opened folder through this process's descriptor, so
// renaming or replacing it, or a folder above it, cannot lead the bitmap
// elsewhere. A path that is not valid UTF-8 is given as it is, and nothing is
// made for it: the program refuses such a folder.
struct ChosenFolders {
  FileFolders folders;
  FileDescriptor heldTemporary{-1};
};

ChosenFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                                const Environment& environment);

}  // namespace platform
