#pragma once
// The temporary bitmap of one saver. Two savers of one user (on two displays,
// or in a local and a remote session) may share the temporary folder; each
// claims a name of its own there, so that neither reads the other's picture nor
// loses its own when the other ends. The first saver keeps the name
// Zolen_Mas.bmp; the next ones, while it runs, take Zolen_Mas-2.bmp,
// Zolen_Mas-3.bmp, and so on.
#include <optional>
#include <string>

#include "platform/file_name_claim.h"

namespace saver {

inline constexpr char16_t kTemporaryBitmapName[] = u"Zolen_Mas.bmp";

class TemporaryBitmap {
 public:
  // Claims the first free name in `folder`, and removes the bitmaps of the
  // other names that no running saver holds (left by savers that were
  // killed). Where no mark can be made (a folder that cannot be written), the
  // first name is taken unclaimed: no bitmap can be written there anyway.
  explicit TemporaryBitmap(const std::u16string& folder);

  const std::u16string& Path() const { return path_; }
  // Deletes the bitmap and gives the name up.
  void Remove();

 private:
  std::u16string path_;
  std::optional<platform::FileNameClaim> claim_;
};

// The name the `index`th saver sharing a folder takes, from 1.
std::u16string TemporaryBitmapName(int index);

}  // namespace saver
