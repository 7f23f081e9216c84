#pragma once
// A picture in a memory device context of GDI, for stretch frames that GDI
// draws from it straight into a window (StretchBlt, COLORONCOLOR).
#include <cstdint>

#include "platform/graphics/surface.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class StretchPicture {
 public:
  StretchPicture() = default;
  ~StretchPicture();
  StretchPicture(const StretchPicture&) = delete;
  StretchPicture& operator=(const StretchPicture&) = delete;

  // Draws `source` of `picture` over `target` of `dc`; the picture's pixels
  // are copied into the memory device context only when `content` differs
  // from the last one's. False when GDI has no room for the picture.
  bool Draw(::HDC dc, const Surface& picture, uint64_t content, const PixelArea& source,
            const PixelArea& target);
  // Draws the last frame again.
  void Redraw(::HDC dc) const;
  bool HasFrame() const { return memoryDc_ != nullptr && source_.width > 0; }
  // Takes the last frame's target out of `region`.
  void ExcludeTarget(HRGN region) const;

 private:
  bool Load(::HDC dc, const Surface& picture);
  void Release();

  ::HDC memoryDc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ displaced_ = nullptr;
  uint64_t content_ = 0;
  PixelArea source_;
  PixelArea target_;
};

}  // namespace platform::win32
