/*
 * Finds a saver its own bitmap path by trying numbered names in turn until one can be claimed, and
 * holds that claim until Remove has deleted the file.
 */
#include "saver/temporary_bitmap.h"

#include "platform/files.h"
#include "platform/text/numbers.h"
#include "startup/settings_file.h"

namespace saver {
namespace {

// More savers than screens and sessions one user can have at once.
constexpr int kMostSavers = 64;

}  // namespace

std::u16string TemporaryBitmapName(int index) {
  if (index == 1) return kTemporaryBitmapName;
  std::u16string name = kTemporaryBitmapName;
  return name.insert(name.rfind(u'.'), u"-" + platform::FormatDecimal(index));
}

TemporaryBitmap::TemporaryBitmap(const std::u16string& folder) {
  for (int index = 1; index <= kMostSavers; ++index) {
    const std::u16string name = TemporaryBitmapName(index);
    if (auto claim = platform::FileNameClaim::Take(platform::ToFsPath(folder), platform::ToFsPath(name))) {
      claim_.emplace(std::move(*claim));
      path_ = platform::JoinPath(folder, name);
      return;
    }
  }
  path_ = platform::JoinPath(folder, kTemporaryBitmapName);
}

void TemporaryBitmap::Remove() {
  // The file is deleted while the name is still claimed; in the opposite order another saver could
  // take the name and lose its new bitmap.
  if (Zolen_B::FileExists(path_) != platform::kFalse) platform::DeleteFile(platform::ToFsPath(path_));
  claim_.reset();
}

}  // namespace saver
