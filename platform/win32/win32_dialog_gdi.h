#pragma once
// GDI objects of the dialog made from the shared model: the font, the form
// icon, the hand cursor, and an off-screen image of the client area in which
// the model's pixels and GDI's text meet.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog/dialog_controls.h"
#include "platform/graphics/surface.h"
#include "platform/types.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

inline const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::u16string FromWide(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// The face the font names when the system has it; otherwise the system's
// Japanese user-interface font, else a proportional Japanese face of a free system.
std::u16string InstalledDialogFace(const std::u16string& wanted);
// The font at its size for the screen's resolution, Shift_JIS character set.
HFONT MakeDialogFont(const DialogFont& font, float twipsPerPixelY);

// An icon or a cursor from the model's pictures; null when they cannot be made.
HICON MakeIcon(const Surface& picture);
HCURSOR MakeCursor(const CursorImage& cursor);

// A 32-bit top-down DIB section with its memory device context, the size of
// the client area. Pixels are laid out as the model's (0x00RRGGBB).
class ClientImage {
 public:
  ClientImage() = default;
  ~ClientImage();
  ClientImage(const ClientImage&) = delete;
  ClientImage& operator=(const ClientImage&) = delete;

  // Makes the image `width` x `height`; false when GDI cannot.
  bool Resize(int32_t width, int32_t height);
  ::HDC dc() const { return dc_; }
  // Copies a rectangle (clipped to both) from the model's image in, or out to it.
  void Load(const Surface& from, const Rect& area);
  void Store(Surface& to, const Rect& area) const;

 private:
  void Release();
  ::HDC dc_ = nullptr;
  ::HBITMAP bitmap_ = nullptr;
  ::HGDIOBJ previous_ = nullptr;
  uint32_t* bits_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace platform::win32
