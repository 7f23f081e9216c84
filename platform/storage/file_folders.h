#pragma once
// Where the settings file and the temporary bitmap live. A copy of the program
// in a folder it can write keeps both beside itself. An installed copy, whose
// folder it cannot write, keeps them in folders of the user that the platform
// names. Where the user's folder for one of them cannot be had, that one stays
// in the program's folder, where saving then fails as it would there.
#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

struct FileFolders {
  std::filesystem::path settings;
  std::filesystem::path temporary;
};

// What a platform knows of its folders.
struct UserFolderRules {
  // True when the program can make its files in `folder`.
  std::function<bool(const std::filesystem::path& folder)> writable;
  // The user's folder for the settings and the one for the bitmap, made ready
  // for use; nullopt when it cannot be had.
  std::function<std::optional<std::filesystem::path>()> settings;
  std::function<std::optional<std::filesystem::path>()> temporary;
};

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const UserFolderRules& rules);

}  // namespace platform
