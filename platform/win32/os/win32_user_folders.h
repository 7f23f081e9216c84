#pragma once
// The user's folders on Windows: the settings in %APPDATA%\Zolen (roaming with
// the user), the bitmap in %LOCALAPPDATA%\Zolen (this machine's only).
#include <filesystem>

#include "platform/storage/file_folders.h"

namespace platform::win32 {

struct AppDataFolders {
  std::filesystem::path roaming;
  std::filesystem::path local;
};

inline constexpr wchar_t kUserFolderName[] = L"Zolen";

// The folders the system names for the user; empty where it names none.
AppDataFolders KnownAppDataFolders();

// True when a file can be made and removed in `folder`; tried for real, as the
// folder's access rules alone tell.
bool CanMakeFilesIn(const std::filesystem::path& folder);

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const AppDataFolders& appData);

}  // namespace platform::win32
