#pragma once
// The user's folders on POSIX systems, by the XDG rules: the settings in
// $XDG_CONFIG_HOME/zolen (~/.config/zolen), the bitmap in a private folder
// $XDG_RUNTIME_DIR/zolen, or else $XDG_CACHE_HOME/zolen (~/.cache/zolen).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/storage/file_folders.h"

namespace platform {

// `environment` gives a variable's value, or nullopt when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;

inline constexpr char kUserFolderName[] = "zolen";

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const Environment& environment);

}  // namespace platform
