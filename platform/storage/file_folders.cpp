/*
 * Chooses the two folders together: the user's folders are asked for only when the program's own
 * folder cannot be written.
 */
#include "platform/storage/file_folders.h"

namespace platform {

FileFolders ChooseFileFolders(const std::filesystem::path& programFolder,
                              const UserFolderRules& rules) {
  if (rules.writable(programFolder)) return {programFolder, programFolder};
  return {rules.settings().value_or(programFolder), rules.temporary().value_or(programFolder)};
}

}  // namespace platform
