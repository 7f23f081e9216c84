#pragma once
// Where the settings file and the temporary bitmap live. A copy of the program
// in a folder it can write keeps both beside itself. An installed copy, whose
// folder it cannot write, keeps the settings in the user's configuration folder
// and the bitmap in a private folder of the user's runtime (or cache) folder.
// Where none of these can be had, both stay in the program's folder, where
// saving then fails as it would there.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct FileFolders {
  std::filesystem::path settings;
  std::filesystem::path temporary;
};

// `environment` gives a variable's value, or nullopt when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;

inline constexpr char kUserFolderName[] = "zolen";

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const Environment& environment);

}  // namespace platform
