/*
 * Finds the user's application data folders and supplies the Windows rules for choosing where the
 * program keeps its files. KnownAppDataFolders asks the system for the base folders, OwnFolder
 * makes the program's folder below one of them, and CanMakeFilesIn proves it usable by creating a
 * probe file. The choice itself is left to platform::ChooseFileFolders, which gets these steps as
 * callbacks.
 */
#include "platform/win32/os/win32_user_folders.h"

#include <atomic>
#include <optional>
#include <string>

#include "platform/win32/os/win32_kernel_handle.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/windows_api.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace platform::win32 {
namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path) folder = path;
  // Freed on failure too; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return folder;
}

// `base`\Zolen, made if missing; nullopt when it cannot be made or written.
std::optional<std::filesystem::path> OwnFolder(const std::filesystem::path& base) {
  if (base.empty() || !base.is_absolute()) return std::nullopt;
  const std::filesystem::path folder = base / kUserFolderName;
  // A plain file of that name also gives ERROR_ALREADY_EXISTS; the probe below then fails.
  if (!CreateDirectoryW(LongPath(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return std::nullopt;
  return CanMakeFilesIn(folder) ? std::optional(folder) : std::nullopt;
}

}  // namespace

AppDataFolders KnownAppDataFolders() {
  return {KnownFolder(FOLDERID_RoamingAppData), KnownFolder(FOLDERID_LocalAppData)};
}

bool CanMakeFilesIn(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  static std::atomic<unsigned> count{0};
  // Process id, tick count and counter keep simultaneous probes apart, as CREATE_NEW fails on a
  // name already taken.
  const std::wstring name = L".Zolen-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(count++);
  // Removed by the system when closed, even should the program die first.
  KernelHandle probe(CreateFileW(LongPath(folder / name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return probe.valid() && probe.Close();
}

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const AppDataFolders& appData) {
  // The callbacks refer to the caller's appData without copying it, and create a folder only when
  // called.
  return platform::ChooseFileFolders(
      programFolder, UserFolderRules{CanMakeFilesIn, [&] { return OwnFolder(appData.roaming); },
                                     [&] { return OwnFolder(appData.local); }});
}

}  // namespace platform::win32
