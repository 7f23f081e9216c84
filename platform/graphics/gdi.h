#pragma once
// Device contexts and bitmaps as handle-addressed objects with the semantics the
// logic relies on: a memory device context starts with a 1x1 stock bitmap,
// SelectObject returns the object it displaces, DeleteDC leaves the selected
// bitmap alive, DeleteObject frees a bitmap but refuses one that is still
// selected into a device context. Handles are never reused. Results are those
// Windows documents: 0 for failure.
//
// A surface context attached with StretchTiming::WhenUsed only records a
// stretch from a memory device context over its whole surface: a window that
// can stretch on its own shows it from the bitmap (PendingStretchOf), and the
// surface's pixels are brought up to date (Settle) before anything else uses
// them through the Gdi. Its owner settles it before touching the surface.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/graphics/surface.h"
#include "platform/types.h"

namespace platform {

using HDC = Handle;
using HBITMAP = Handle;
using HGDIOBJ = Handle;

inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr int32_t COLORONCOLOR = 3;

// The BITMAP record, 24 bytes.
struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  int16_t bmPlanes = 0;
  int16_t bmBitsPixel = 0;
  int32_t bmBits = 0;
};
static_assert(sizeof(BITMAP) == 24);

// A stretch recorded for a surface context: `source` of the bitmap `bitmap`
// stretched over the whole surface. `content` names the bitmap's pixels: it
// changes whenever they do, and no other image of the process ever has it. The
// stretch keeps the pixels it reads: a bitmap deleted meanwhile leaves them to
// it, so that the screen's copy is not redrawn on the client for nothing.
enum class StretchTiming { AtOnce, WhenUsed };

struct PendingStretch {
  HBITMAP bitmap = 0;
  std::shared_ptr<const Surface> image;
  uint64_t content = 0;
  PixelArea source;
};

class Gdi {
 public:
  Gdi();
  ~Gdi();
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;

  // A device context drawing straight into `surface` (a picture box's persistent
  // image, a captured desktop). The surface must outlive the handle.
  HDC AttachSurfaceDC(Surface* surface, StretchTiming timing = StretchTiming::AtOnce);
  void DetachSurfaceDC(HDC dc);

  // A bitmap object owning `image`.
  HBITMAP CreateBitmap(Surface image);

  HDC CreateCompatibleDC(HDC parent);
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
  int32_t GetObjectA(HGDIOBJ object, int32_t size, BITMAP* out) const;
  int32_t DeleteObject(HGDIOBJ object);
  int32_t DeleteDC(HDC dc);
  int32_t SetStretchBltMode(HDC dc, int32_t mode);
  int32_t BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                 int32_t sy, uint32_t rop);
  int32_t StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh, uint32_t rop);

  // The surface a device context draws into (its selected bitmap for a memory
  // context), up to date; nullptr for an unknown handle.
  Surface* SurfaceOf(HDC dc);

  // The stretch that the surface of `dc` still waits for; nullptr when none.
  const PendingStretch* PendingStretchOf(HDC dc) const;
  // Carries out the stretch `dc`'s surface waits for, if any.
  void Settle(HDC dc);

  // The image of a bitmap object; nullptr for an unknown handle.
  const Surface* BitmapImage(HBITMAP bitmap) const;

  // Objects alive, for lifetime checks: memory device contexts, and bitmaps
  // other than the stock one.
  size_t LiveMemoryDCs() const;
  size_t LiveBitmaps() const;

  // Distinguishes this object from every other Gdi of the process, also from
  // one that lived earlier at the same address.
  uint64_t Serial() const { return serial_; }

 private:
  struct DeviceContext;
  struct Bitmap {
    std::shared_ptr<Surface> image;
    uint64_t content;
  };
  Handle next_ = 0x100;
  std::map<Handle, std::unique_ptr<DeviceContext>> dcs_;
  std::map<Handle, Bitmap> bitmaps_;
  HBITMAP stockBitmap_ = 0;
  uint64_t serial_;
  Handle NewHandle() { return next_++; }
  DeviceContext* Find(HDC dc) const;
  bool IsSelected(HBITMAP bitmap) const;
  // The surface of `dc` to read from, or to draw into (the drawing gives its
  // bitmap new content); stretches that depend on it are settled first.
  const Surface* Source(HDC dc);
  Surface* Target(HDC dc);
  // Settles every pending stretch from `bitmap`.
  void SettleStretchesFrom(HBITMAP bitmap);
  // Records a stretch instead of drawing it, where the rules above allow it.
  bool Defer(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
             int32_t sw, int32_t sh);
};

}  // namespace platform
