#include "platform/posix/posix_user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr mode_t kPrivate = 0700;

bool Writable(const std::filesystem::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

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

// `base`/zolen, made if missing (with `base` itself, private as XDG asks);
// nullopt when it cannot be made or written.
std::optional<std::filesystem::path> OwnFolder(const std::filesystem::path& base) {
  std::error_code error;
  if (!std::filesystem::exists(base, error)) {
    std::filesystem::create_directories(base, error);
    if (error) return std::nullopt;
    ::chmod(base.c_str(), kPrivate);
  }
  const std::filesystem::path folder = base / kUserFolderName;
  if (::mkdir(folder.c_str(), kPrivate) != 0 && errno != EEXIST) return std::nullopt;
  return Writable(folder) ? std::optional(folder) : std::nullopt;
}

// As OwnFolder, and only a real folder of this user that nobody else can enter:
// the bitmap written there every few seconds is nobody else's to read or swap.
std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& base) {
  std::optional<std::filesystem::path> folder = OwnFolder(base);
  if (!folder) return std::nullopt;
  struct stat info {};
  if (::lstat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return std::nullopt;
  if ((info.st_mode & 077) != 0 && ::chmod(folder->c_str(), kPrivate) != 0) return std::nullopt;
  return folder;
}

}  // namespace

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const Environment& env) {
  return ChooseFileFolders(
      programFolder,
      UserFolderRules{
          Writable,
          [&env]() -> std::optional<std::filesystem::path> {
            if (auto base = BaseFolder(env, "XDG_CONFIG_HOME", ".config")) return OwnFolder(*base);
            return std::nullopt;
          },
          [&env]() -> std::optional<std::filesystem::path> {
            if (auto runtime = BaseFolder(env, "XDG_RUNTIME_DIR", nullptr))
              if (auto folder = PrivateFolder(*runtime)) return folder;
            if (auto cache = BaseFolder(env, "XDG_CACHE_HOME", ".cache")) return PrivateFolder(*cache);
            return std::nullopt;
          }});
}

}  // namespace platform
