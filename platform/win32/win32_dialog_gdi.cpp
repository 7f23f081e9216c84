/*
 * Turns the dialog model's fonts and pictures into GDI objects and lets GDI draw among the model's
 * pixels. MakeDialogFont asks InstalledDialogFace for a face the system really has; MakeIcon and
 * MakeCursor both go through IconFrom, which builds a mask and a colour bitmap. A ClientImage
 * needs Resize first; then Load brings pixels in, drawing on dc() changes them and Store takes
 * them back. Returned fonts, icons and cursors belong to the caller, while a ClientImage frees its
 * own objects.
 */
#include "platform/win32/win32_dialog_gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dialog/dialog_drawing.h"
#include "platform/win32/win32_dib.h"

namespace platform::win32 {

namespace {

// The Japanese user-interface fonts of Windows, newest last.
constexpr const char16_t* kJapaneseUiFaces[] = {u"MS UI Gothic", u"Meiryo UI", u"Yu Gothic UI"};
// Proportional Japanese faces of free systems (Wine finds the system's fonts),
// the Linux program's own fallback first.
constexpr const char16_t* kFreeProportionalFaces[] = {u"IPAPGothic", u"VL PGothic", u"TakaoPGothic",
                                                      u"Noto Sans CJK JP"};

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool FaceInstalled(const std::u16string& face) {
  // An empty name would match every family, and a name of LF_FACESIZE characters would leave no
  // room for the closing zero.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW wanted{};
  // Only a face that offers the Japanese character set counts as installed.
  wanted.lfCharSet = SHIFTJIS_CHARSET;
  std::memcpy(wanted.lfFaceName, face.c_str(), face.size() * sizeof(wchar_t));
  ::HDC screen = GetDC(nullptr);
  bool found = false;
  EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// A monochrome bitmap of `width` x `height` whose rows are padded to 16 bits.
::HBITMAP MaskBitmap(int32_t width, int32_t height, const std::vector<uint8_t>& opaque) {
  // Width 16 gives 2 bytes a row, width 17 gives 4.
  const int32_t stride = (width + 15) / 16 * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (i < opaque.size() && opaque[i]) continue;
      // A set mask bit keeps the screen showing, and the leftmost pixel is the highest bit: x = 10
      // sets 0x20 in the row's second byte. Pixels past the end of `opaque` count as transparent.
      bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return CreateBitmap(width, height, 1, 1, bits.data());
}

::HBITMAP ColourBitmap(const Surface& picture, const std::vector<uint8_t>* opaque) {
  const BITMAPINFO info = TopDownDibInfo(picture.width(), picture.height());
  void* bits = nullptr;
  ::HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* out = static_cast<uint32_t*>(bits);
  // Transparent pixels are made black, since the colour is combined with the screen by
  // exclusive-or and 0 leaves the screen as it is.
  for (size_t i = 0; i < picture.pixels().size(); ++i)
    out[i] = opaque && (i >= opaque->size() || !(*opaque)[i]) ? 0 : picture.pixels()[i];
  return bitmap;
}

HICON IconFrom(const Surface& picture, const std::vector<uint8_t>* opaque, bool isIcon, Point hotSpot) {
  if (picture.empty()) return nullptr;
  const std::vector<uint8_t> all(picture.pixels().size(), 1);
  ICONINFO info{};
  info.fIcon = isIcon ? TRUE : FALSE;
  info.xHotspot = static_cast<DWORD>(hotSpot.x);
  info.yHotspot = static_cast<DWORD>(hotSpot.y);
  info.hbmMask = MaskBitmap(picture.width(), picture.height(), opaque ? *opaque : all);
  info.hbmColor = ColourBitmap(picture, opaque);
  HICON icon = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeded.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return icon;
}

}  // namespace

std::u16string InstalledDialogFace(const std::u16string& wanted) {
  if (FaceInstalled(wanted)) return wanted;
  for (const char16_t* face : kJapaneseUiFaces)
    if (FaceInstalled(face)) return face;
  // Rather than the fixed-pitch face the font mapper would pick for the
  // Japanese character set, which runs the captions into each other.
  for (const char16_t* face : kFreeProportionalFaces)
    if (FaceInstalled(face)) return face;
  // The system's message font, which the system links to its Japanese faces.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    return FromWide(metrics.lfMessageFont.lfFaceName);
  return u"";
}

HFONT MakeDialogFont(const DialogFont& font, float twipsPerPixelY) {
  LOGFONTW logical{};
  // A negative height asks for the height of the characters; a positive one would mean the whole
  // cell with its internal leading.
  logical.lfHeight = -FontPixelHeight(font, twipsPerPixelY);
  logical.lfWeight = FW_NORMAL;
  logical.lfUnderline = font.underline ? TRUE : FALSE;
  logical.lfCharSet = static_cast<BYTE>(font.charset);
  logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logical.lfQuality = DEFAULT_QUALITY;
  logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::u16string face = InstalledDialogFace(font.face);
  std::memcpy(logical.lfFaceName, face.c_str(), std::min<size_t>(face.size(), LF_FACESIZE - 1) * sizeof(wchar_t));
  return CreateFontIndirectW(&logical);
}

HICON MakeIcon(const Surface& picture) { return IconFrom(picture, nullptr, true, {}); }

HCURSOR MakeCursor(const CursorImage& cursor) {
  return static_cast<HCURSOR>(IconFrom(cursor.image, &cursor.opaque, false, cursor.hotSpot));
}

ClientImage::~ClientImage() { Release(); }

void ClientImage::Release() {
  if (dc_) {
    // The first bitmap goes back in before the context is deleted, since a bitmap still selected
    // into a context cannot be deleted.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

bool ClientImage::Resize(int32_t width, int32_t height) {
  // At an unchanged size the image keeps its pixels and its context.
  if (dc_ && width == width_ && height == height_) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  const Surface blank(width, height);
  bitmap_ = ColourBitmap(blank, nullptr);
  if (!bitmap_) return false;
  DIBSECTION section{};
  GetObjectW(bitmap_, sizeof(section), &section);
  bits_ = static_cast<uint32_t*>(section.dsBm.bmBits);
  dc_ = CreateCompatibleDC(nullptr);
  // bitmap_ and bits_ are set by now but the size is still 0, so Load and Store copy nothing and
  // the next Resize releases the bitmap first.
  if (!dc_) return false;
  previous_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  return true;
}

namespace {
// The part of `area` inside both images: left -5 becomes 0, and right 300 with widths 200 and 250
// becomes 200. With no overlap the loops of the callers run zero times.
Rect Within(const Rect& area, int32_t w1, int32_t h1, int32_t w2, int32_t h2) {
  return {std::max(area.left, 0), std::max(area.top, 0), std::min({area.right, w1, w2}),
          std::min({area.bottom, h1, h2})};
}
}  // namespace

void ClientImage::Load(const Surface& from, const Rect& area) {
  if (!bits_) return;
  // GDI may hold drawing calls back in a batch; they must reach the bitmap before its memory is
  // touched directly.
  GdiFlush();
  const Rect r = Within(area, width_, height_, from.width(), from.height());
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) bits_[static_cast<size_t>(y) * width_ + x] = from.pixel(x, y);
}

void ClientImage::Store(Surface& to, const Rect& area) const {
  if (!bits_) return;
  GdiFlush();
  const Rect r = Within(area, width_, height_, to.width(), to.height());
  // GDI leaves the top byte of the pixels it draws undefined.
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      to.setPixel(x, y, bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF);
}

}  // namespace platform::win32
