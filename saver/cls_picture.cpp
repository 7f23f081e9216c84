/*
 * Keeps one memory device context with a loaded bitmap in it, for blits to copy from.
 * LoadPictureToDC frees the old context and bitmap, loads the file, has GetImageDC select the
 * result into a new context, then keeps the bitmap handle in Offscreen, since clsPicture holds
 * only the context.
 */
#include "saver/cls_picture.h"

#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/graphics/picture.h"
#include "startup/zolen_b.h"

namespace saver {

void clsPicture::ClearMemory() {
  Zolen_B::ScratchResult = gdi_.DeleteDC(hDC);
  hDC = 0;
}

void clsPicture::CreateDC(platform::HDC ParentDc) { hDC = gdi_.CreateCompatibleDC(ParentDc); }

void clsPicture::GetImageDC(platform::HDC ParentDc, platform::HBITMAP IMG) {
  // Zeroed first, so the bm fields become 0 if GetObjectA fills nothing in.
  platform::BITMAP record{};
  CreateDC(ParentDc);
  Zolen_B::ScratchResult = gdi_.GetObjectA(IMG, sizeof(record), &record);
  const platform::HGDIOBJ displaced = gdi_.SelectObject(hDC, IMG);
  bmType = record.bmType;
  bmWidth = record.bmWidth;
  bmHeight = record.bmHeight;
  bmWidthBytes = record.bmWidthBytes;
  bmPlanes = record.bmPlanes;
  bmBitsPixel = record.bmBitsPixel;
  bmBits = record.bmBits;
  // GDI cannot delete a bitmap that is still selected, so this waits until IMG has displaced it.
  Zolen_B::ScratchResult = gdi_.DeleteObject(displaced);
}

namespace {

// The shared picture and the bitmap it holds, which it releases when the next
// picture replaces it. The process end releases the last one with its Gdi.
struct Offscreen {
  uint64_t gdiSerial = 0;
  std::unique_ptr<clsPicture> picture;
  platform::HBITMAP bitmap = 0;
};

Offscreen& Shared() {
  static Offscreen offscreen;
  return offscreen;
}

}  // namespace

clsPicture& OffscreenPicture(platform::Gdi& gdi) {
  Offscreen& shared = Shared();
  if (!shared.picture || shared.gdiSerial != gdi.Serial())
    shared = {gdi.Serial(), std::make_unique<clsPicture>(gdi), 0};
  return *shared.picture;
}

void LoadPictureToDC(platform::System& sys, platform::HDC parentDc, const std::u16string& path) {
  clsPicture& picture = OffscreenPicture(sys.gdi);
  Offscreen& shared = Shared();
  if (picture.hDC != 0) picture.ClearMemory();
  // The context went first because it held this bitmap. The handle is zeroed before loading, so a
  // load that throws leaves nothing to delete twice.
  if (shared.bitmap != 0)
    Zolen_B::ScratchResult = sys.gdi.DeleteObject(std::exchange(shared.bitmap, 0));

  const std::unique_ptr<platform::Picture> loaded =
      platform::LoadPicture(sys.gdi, platform::ToFsPath(path));

  picture.GetImageDC(parentDc, loaded->Handle());
  shared.bitmap = loaded->Release();
}

}  // namespace saver
