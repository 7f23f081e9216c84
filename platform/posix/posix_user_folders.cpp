#include "platform/posix/posix_user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {
namespace {

constexpr mode_t kPrivate = 0700;

bool Writable(const std::filesystem::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool OwnedByUser(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid(); }

bool ClosedToOthers(const struct stat& info) { return OwnedByUser(info) && (info.st_mode & 022) == 0; }

// An absolute path from `name`, or `fallback` below $HOME; XDG ignores
// relative values.
std::optional<std::filesystem::path> BaseFolder(const Environment& env, const char* name,
                                                const char* belowHome) {
  if (std::optional<std::string> value = env(name); value && !value->empty() && (*value)[0] == '/')
    return std::filesystem::path(*value);
  if (!belowHome) return std::nullopt;
  std::optional<std::string> home = env("HOME");
  if (!home || home->empty() || (*home)[0] != '/') return std::nullopt;
  return std::filesystem::path(*home) / belowHome;
}

bool Unnamable(const std::filesystem::path& folder) { return !FromFsPathExact(folder); }

// `base` itself, made if missing, private as XDG asks.
bool MakeBase(const std::filesystem::path& base) {
  std::error_code error;
  if (std::filesystem::exists(base, error)) return true;
  std::filesystem::create_directories(base, error);
  if (error) return false;
  ::chmod(base.c_str(), kPrivate);
  return true;
}

// `base`/zolen for the settings, made if missing; both must be the user's.
std::optional<std::filesystem::path> SettingsFolder(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / kUserFolderName;
  if (Unnamable(folder)) return folder;
  if (!MakeBase(base)) return std::nullopt;
  if (::mkdir(folder.c_str(), kPrivate) != 0 && errno != EEXIST) return std::nullopt;
  struct stat made {};
  struct stat above {};
  if (::stat(base.c_str(), &above) != 0 || !OwnedByUser(above) || ::stat(folder.c_str(), &made) != 0 ||
      !OwnedByUser(made))
    return std::nullopt;
  return Writable(folder) ? std::optional(folder) : std::nullopt;
}

// `base`/zolen for the bitmap, held open: both folders are the user's and
// nobody else may change them, checked on what was opened. A zolen/ of the
// user's own that others may read is closed first.
std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& base, FileDescriptor& held) {
  const std::filesystem::path folder = base / kUserFolderName;
  if (Unnamable(folder)) return folder;
  if (!MakeBase(base)) return std::nullopt;
  const FileDescriptor above(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!above.valid() || ::fstat(above.get(), &info) != 0 || !ClosedToOthers(info)) return std::nullopt;
  if (::mkdirat(above.get(), kUserFolderName, kPrivate) != 0 && errno != EEXIST) return std::nullopt;
  FileDescriptor opened(::openat(above.get(), kUserFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.valid() || ::fstat(opened.get(), &info) != 0 || !OwnedByUser(info)) return std::nullopt;
  if ((info.st_mode & 077) != 0 && ::fchmod(opened.get(), kPrivate) != 0) return std::nullopt;
  if (::faccessat(opened.get(), ".", W_OK | X_OK, 0) != 0) return std::nullopt;
  // The trailing "." is the folder itself, not the link that names it.
  std::filesystem::path named = "/proc/self/fd/" + std::to_string(opened.get()) + "/.";
  held = std::move(opened);
  return named;
}

}  // namespace

ChosenFolders ChooseFileFolders(const std::filesystem::path& programFolder, const Environment& env) {
  ChosenFolders chosen;
  chosen.folders = ChooseFileFolders(
      programFolder,
      UserFolderRules{
          Writable,
          [&env]() -> std::optional<std::filesystem::path> {
            if (auto base = BaseFolder(env, "XDG_CONFIG_HOME", ".config")) return SettingsFolder(*base);
            return std::nullopt;
          },
          [&env, &chosen]() -> std::optional<std::filesystem::path> {
            if (auto runtime = BaseFolder(env, "XDG_RUNTIME_DIR", nullptr))
              if (auto folder = PrivateFolder(*runtime, chosen.heldTemporary)) return folder;
            if (auto cache = BaseFolder(env, "XDG_CACHE_HOME", ".cache"))
              return PrivateFolder(*cache, chosen.heldTemporary);
            return std::nullopt;
          }});
  return chosen;
}

}  // namespace platform
