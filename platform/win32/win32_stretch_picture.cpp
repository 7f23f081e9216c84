/*
 * Keeps one picture selected in a memory device context and stretches parts of it into windows.
 * Draw loads the picture when its content number is new, records source and target, and leaves the
 * drawing to Redraw, which can repeat the frame later without the picture. The device context, the
 * bitmap and the displaced object are set and released together, so a null memoryDc_ means that
 * nothing is held.
 */
#include "platform/win32/win32_stretch_picture.h"

#include <algorithm>

#include "platform/graphics/gdi.h"
#include "platform/win32/win32_dib.h"

namespace platform::win32 {

StretchPicture::~StretchPicture() { Release(); }

void StretchPicture::Release() {
  if (!memoryDc_) return;
  // GDI does not delete a bitmap that is still selected, so the old object goes back first.
  SelectObject(memoryDc_, displaced_);
  DeleteObject(bitmap_);
  DeleteDC(memoryDc_);
  memoryDc_ = nullptr;
  bitmap_ = nullptr;
  displaced_ = nullptr;
  content_ = 0;
  source_ = {};
}

bool StretchPicture::Load(::HDC dc, const Surface& picture) {
  Release();
  const BITMAPINFO info = TopDownDibInfo(picture.width(), picture.height());
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    return false;
  }
  memoryDc_ = CreateCompatibleDC(dc);
  if (!memoryDc_) {
    DeleteObject(bitmap_);
    bitmap_ = nullptr;
    return false;
  }
  displaced_ = SelectObject(memoryDc_, bitmap_);
  // A surface's rows are a top-down 32-bit DIB's rows.
  std::copy(picture.pixels().begin(), picture.pixels().end(), static_cast<uint32_t*>(bits));
  GdiFlush();
  return true;
}

bool StretchPicture::Draw(::HDC dc, const Surface& picture, uint64_t content,
                          const PixelArea& source, const PixelArea& target) {
  if (picture.empty()) return false;
  // After a failed load memoryDc_ is null, so the same content number is tried again.
  if (!memoryDc_ || content != content_) {
    if (!Load(dc, picture)) return false;
    content_ = content;
  }
  source_ = source;
  target_ = target;
  Redraw(dc);
  return true;
}

void StretchPicture::ExcludeTarget(HRGN region) const {
  if (!HasFrame()) return;
  // A region's right and bottom edges are exclusive: x 10 and width 100 cover 10 to 109.
  const HRGN target = CreateRectRgn(target_.x, target_.y, target_.x + target_.width,
                                    target_.y + target_.height);
  CombineRgn(region, region, target, RGN_DIFF);
  DeleteObject(target);
}

void StretchPicture::Redraw(::HDC dc) const {
  if (!HasFrame()) return;
  SetStretchBltMode(dc, platform::COLORONCOLOR);
  StretchBlt(dc, target_.x, target_.y, target_.width, target_.height, memoryDc_, source_.x,
             source_.y, source_.width, source_.height, platform::SRCCOPY);
}

}  // namespace platform::win32
