/*
 * Models a small part of GDI in memory: handles name device contexts and bitmaps, and blits copy
 * pixels between the surfaces behind them. A stretch that covers a whole attached surface may be
 * left pending and is carried out only when needed. The drawing calls therefore get their pixels
 * through Source and Target, which settle the stretches concerned before handing out a surface.
 * Target also gives a bitmap a new content number, since its caller is about to change it.
 */
#include "platform/graphics/gdi.h"

#include <atomic>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr int32_t kBlackOnWhite = 1;
constexpr int32_t kHalftone = 4;

uint64_t NextSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

// Numbers are shared by all Gdi objects in the process and are not handed out twice, so a
// different number shows that a bitmap was opened for writing.
uint64_t NewContent() {
  static std::atomic<uint64_t> content{0};
  return ++content;
}

}  // namespace

// A surface context draws into a surface owned elsewhere; a memory context
// draws into the bitmap selected into it.
struct Gdi::DeviceContext {
  // Not owned: the surface must outlive the context, since detaching may still draw into it.
  Surface* attached = nullptr;
  // A memory context holds some bitmap at all times, the stock one to begin with.
  HBITMAP selected = 0;
  int32_t stretchMode = kBlackOnWhite;
  // A surface context only: whether its stretches may wait, and the one its
  // surface still waits for.
  bool deferStretches = false;
  std::optional<PendingStretch> pending;
  bool IsMemory() const { return attached == nullptr; }
};

Gdi::Gdi() : serial_(NextSerial()) {
  stockBitmap_ = NewHandle();
  bitmaps_.emplace(stockBitmap_, Bitmap{std::make_shared<Surface>(1, 1), NewContent()});
}

// Defined here because destroying the contexts needs the complete DeviceContext type.
Gdi::~Gdi() = default;

Gdi::DeviceContext* Gdi::Find(HDC dc) const {
  const auto it = dcs_.find(dc);
  return it == dcs_.end() ? nullptr : it->second.get();
}

bool Gdi::IsSelected(HBITMAP bitmap) const {
  for (const auto& [handle, dc] : dcs_)
    if (dc->IsMemory() && dc->selected == bitmap) return true;
  return false;
}

HDC Gdi::AttachSurfaceDC(Surface* surface, StretchTiming timing) {
  if (!surface) return 0;
  const HDC dc = NewHandle();
  auto context = std::make_unique<DeviceContext>();
  context->attached = surface;
  context->deferStretches = timing == StretchTiming::WhenUsed;
  dcs_.emplace(dc, std::move(context));
  return dc;
}

void Gdi::DetachSurfaceDC(HDC dc) {
  const DeviceContext* context = Find(dc);
  if (!context || context->IsMemory()) return;
  // Erasing the context would lose a stretch that still waits, so it is drawn first.
  Settle(dc);
  dcs_.erase(dc);
}

HBITMAP Gdi::CreateBitmap(Surface image) {
  const HBITMAP bitmap = NewHandle();
  bitmaps_.emplace(bitmap, Bitmap{std::make_shared<Surface>(std::move(image)), NewContent()});
  return bitmap;
}

// The parent is only checked for existence; nothing is taken over from it.
HDC Gdi::CreateCompatibleDC(HDC parent) {
  if (parent != 0 && !Find(parent)) return 0;
  const HDC dc = NewHandle();
  auto context = std::make_unique<DeviceContext>();
  context->selected = stockBitmap_;
  dcs_.emplace(dc, std::move(context));
  return dc;
}

// Returns the bitmap that was selected before. Selecting that one again releases `object`, which
// DeleteObject refuses to delete while it is selected.
HGDIOBJ Gdi::SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = Find(dc);
  if (!context || !context->IsMemory() || !bitmaps_.contains(object)) return 0;
  // Has to precede the IsSelected test, which would find this very context and refuse.
  if (context->selected == object) return object;
  // A bitmap can be selected into one device context at a time.
  if (object != stockBitmap_ && IsSelected(object)) return 0;
  const HGDIOBJ displaced = context->selected;
  context->selected = object;
  return displaced;
}

int32_t Gdi::GetObjectA(HGDIOBJ object, int32_t size, BITMAP* out) const {
  const Surface* image = BitmapImage(object);
  if (!image) return 0;
  constexpr int32_t kRecordSize = sizeof(BITMAP);
  // Without a record to fill, the call reports the size one needs.
  if (!out) return kRecordSize;
  if (size < kRecordSize) return 0;
  *out = BITMAP{};
  out->bmWidth = image->width();
  out->bmHeight = image->height();
  out->bmWidthBytes = image->width() * 4;
  out->bmPlanes = 1;
  out->bmBitsPixel = 32;
  // A device-dependent bitmap does not expose its bits: bmBits stays 0.
  return kRecordSize;
}

int32_t Gdi::DeleteObject(HGDIOBJ object) {
  if (object == stockBitmap_) return 1;  // stock objects are never freed
  if (!bitmaps_.contains(object) || IsSelected(object)) return 0;
  // Drops only the table's reference: a pending stretch shares the image and can still be drawn
  // later.
  bitmaps_.erase(object);
  return 1;
}

int32_t Gdi::DeleteDC(HDC dc) {
  const DeviceContext* context = Find(dc);
  if (!context || !context->IsMemory()) return 0;
  // The selected bitmap stays alive and can be deleted from now on, as no context holds it.
  dcs_.erase(dc);
  return 1;
}

// The mode is only stored and handed back; no transfer reads it.
int32_t Gdi::SetStretchBltMode(HDC dc, int32_t mode) {
  DeviceContext* context = Find(dc);
  if (!context || mode < kBlackOnWhite || mode > kHalftone) return 0;
  const int32_t previous = context->stretchMode;
  context->stretchMode = mode;
  return previous;
}

int32_t Gdi::BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                    int32_t sy, uint32_t rop) {
  if (!Find(dst) || !Find(src) || rop != SRCCOPY) return 0;
  const Surface* from = Source(src);
  Surface* to = Target(dst);
  BlockTransfer(*to, x, y, w, h, *from, sx, sy);
  return 1;
}

// Every stretch mode copies by nearest neighbour (COLORONCOLOR); mirroring by
// negative sizes is not offered and fails.
int32_t Gdi::StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                        int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  if (!Find(dst) || !Find(src) || rop != SRCCOPY || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
    return 0;
  // Tried before Target, which would carry out an older pending stretch that a new one covering
  // the surface simply replaces.
  if (Defer(dst, x, y, w, h, src, sx, sy, sw, sh)) return 1;
  const Surface* from = Source(src);
  Surface* to = Target(dst);
  StretchTransfer(*to, x, y, w, h, *from, sx, sy, sw, sh);
  return 1;
}

// Records the stretch instead of drawing it when that cannot be noticed; false means the caller
// must draw now. Both handles must exist and the sizes be positive, as StretchBlt has checked.
bool Gdi::Defer(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh) {
  DeviceContext* to = Find(dst);
  const DeviceContext* from = Find(src);
  // Target settles waiting stretches by their source bitmap, so one that reads from an attached
  // surface cannot wait.
  if (!to->deferStretches || !from->IsMemory() || from->selected == stockBitmap_) return false;
  const Bitmap& bitmap = bitmaps_.at(from->selected);
  const Surface& image = *bitmap.image;
  // Only a stretch that sets every pixel of the surface from inside the bitmap
  // leaves nothing of the surface's earlier pixels to keep.
  const Surface& surface = *to->attached;
  // Subtracting avoids the overflow that sx + sw could have. In a bitmap 100 wide with sx = 40, a
  // width of 60 passes and 61 does not.
  if (x != 0 || y != 0 || w != surface.width() || h != surface.height() || surface.empty() ||
      sx < 0 || sy < 0 || sw > image.width() - sx || sh > image.height() - sy)
    return false;
  to->pending = PendingStretch{from->selected, bitmap.image, bitmap.content, {sx, sy, sw, sh}};
  return true;
}

void Gdi::Settle(HDC dc) {
  DeviceContext* context = Find(dc);
  if (!context || !context->pending) return;
  // Clears the pending mark and takes over the shared image, which keeps the pixels alive during
  // the transfer.
  const PendingStretch stretch = *std::exchange(context->pending, std::nullopt);
  Surface& surface = *context->attached;
  StretchTransfer(surface, 0, 0, surface.width(), surface.height(), *stretch.image,
                  stretch.source.x, stretch.source.y, stretch.source.width, stretch.source.height);
}

// Settle changes contexts but adds or removes none, so the loop over the table stays valid.
void Gdi::SettleStretchesFrom(HBITMAP bitmap) {
  for (const auto& [handle, context] : dcs_)
    if (context->pending && context->pending->bitmap == bitmap) Settle(handle);
}

// The pointer leads into the context and is good only until the stretch is settled or replaced.
const PendingStretch* Gdi::PendingStretchOf(HDC dc) const {
  const DeviceContext* context = Find(dc);
  return context && context->pending ? &*context->pending : nullptr;
}

// The handle must exist. Reading needs a surface's own pending stretch settled, while a bitmap's
// pixels are always up to date.
const Surface* Gdi::Source(HDC dc) {
  DeviceContext* context = Find(dc);
  if (!context->IsMemory()) {
    Settle(dc);
    return context->attached;
  }
  return bitmaps_.at(context->selected).image.get();
}

Surface* Gdi::Target(HDC dc) {
  DeviceContext* context = Find(dc);
  if (!context->IsMemory()) {
    Settle(dc);
    return context->attached;
  }
  // Waiting stretches must read the old pixels, so they are drawn before the caller can change the
  // bitmap.
  SettleStretchesFrom(context->selected);
  Bitmap& bitmap = bitmaps_.at(context->selected);
  bitmap.content = NewContent();
  return bitmap.image.get();
}

// Counts as a write each time. Changes made later through a kept pointer are not noticed, so the
// surface should be asked for anew before each change.
Surface* Gdi::SurfaceOf(HDC dc) { return Find(dc) ? Target(dc) : nullptr; }

const Surface* Gdi::BitmapImage(HBITMAP bitmap) const {
  const auto it = bitmaps_.find(bitmap);
  return it == bitmaps_.end() ? nullptr : it->second.image.get();
}

size_t Gdi::LiveMemoryDCs() const {
  size_t n = 0;
  for (const auto& [handle, dc] : dcs_) n += dc->IsMemory() ? 1 : 0;
  return n;
}

// The stock bitmap is not counted.
size_t Gdi::LiveBitmaps() const { return bitmaps_.size() - 1; }

}  // namespace platform
