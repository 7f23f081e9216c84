#pragma once
// The off-screen picture: a memory device context with a picture's bitmap
// selected into it, and the one shared instance the transitions copy from.
#include <cstdint>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/system.h"

namespace saver {

class clsPicture {
 public:
  explicit clsPicture(platform::Gdi& gdi) : gdi_(gdi) {}

  platform::HDC hDC = 0;
  // The BITMAP record of the selected bitmap.
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  int16_t bmPlanes = 0;
  int16_t bmBitsPixel = 0;
  int32_t bmBits = 0;

  // Deletes the device context (not the bitmap selected into it); hDC becomes 0.
  void ClearMemory();
  // hDC = a new memory device context compatible with `ParentDc`.
  void CreateDC(platform::HDC ParentDc);
  // A new device context with the bitmap `IMG` selected into it; the context's
  // initial bitmap is deleted and the BITMAP record of `IMG` copied into the fields.
  void GetImageDC(platform::HDC ParentDc, platform::HBITMAP IMG);

 private:
  platform::Gdi& gdi_;
};

// The shared off-screen picture, created on first use. It belongs to `gdi`; a
// different Gdi (a new platform, in tests) starts a new one.
clsPicture& OffscreenPicture(platform::Gdi& gdi);

// Releases the previous picture's device context and bitmap, loads the bitmap
// file at `path` and selects it into a new memory device context of
// OffscreenPicture. Throws platform::Failure when the file cannot be loaded;
// OffscreenPicture then holds no picture.
void LoadPictureToDC(platform::System& sys, platform::HDC parentDc, const std::u16string& path);

}  // namespace saver
