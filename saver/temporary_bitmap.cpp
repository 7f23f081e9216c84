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

namespace {

std::optional<platform::FileNameClaim> Claim(const std::u16string& folder, const std::u16string& name) {
  return platform::FileNameClaim::Take(platform::ToFsPath(folder), platform::ToFsPath(name));
}

// A saver that was killed leaves its bitmap; one whose name nobody holds is
// such a leftover, and goes.
void RemoveLeftBitmaps(const std::u16string& folder, int ownIndex) {
  for (int index = 1; index <= kMostSavers; ++index) {
    if (index == ownIndex) continue;
    const std::u16string path = platform::JoinPath(folder, TemporaryBitmapName(index));
    if (Zolen_B::FileExists(path) == platform::kFalse) continue;
    if (Claim(folder, TemporaryBitmapName(index))) platform::DeleteFile(platform::ToFsPath(path));
  }
}

}  // namespace

TemporaryBitmap::TemporaryBitmap(const std::u16string& folder) {
  for (int index = 1; index <= kMostSavers; ++index) {
    const std::u16string name = TemporaryBitmapName(index);
    if (auto claim = Claim(folder, name)) {
      claim_.emplace(std::move(*claim));
      path_ = platform::JoinPath(folder, name);
      RemoveLeftBitmaps(folder, index);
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
