/*
 * Converts surfaces to FLTK images and caches them by source address and size, so that a repeated
 * request returns the same image. The cache owns the images; callers get bare pointers that last
 * as long as the DialogImages object.
 */
#include "platform/x11/dialog/x11_dialog_images.h"

namespace platform::x11 {

// Drops the top byte of a pixel: 0x00FF8000 becomes 255, 128, 0.
std::vector<unsigned char> RgbBytes(const Surface& image) {
  std::vector<unsigned char> bytes;
  bytes.reserve(image.pixels().size() * 3);
  for (uint32_t p : image.pixels()) {
    bytes.push_back(static_cast<unsigned char>(p >> 16));
    bytes.push_back(static_cast<unsigned char>(p >> 8));
    bytes.push_back(static_cast<unsigned char>(p));
  }
  return bytes;
}

Fl_RGB_Image* DialogImages::Picture(const std::shared_ptr<const Surface>& picture) {
  if (!picture || picture->empty()) return nullptr;
  return Picture(picture, picture->width(), picture->height());
}

Fl_RGB_Image* DialogImages::Picture(const std::shared_ptr<const Surface>& picture, int width,
                                    int height) {
  if (!picture || picture->empty() || width <= 0 || height <= 0) return nullptr;
  const auto key = std::make_tuple(static_cast<const void*>(picture.get()), width, height);
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.image.get();
  Entry entry;
  // The key is an address, so the picture is held to keep that address from being reused by
  // another one.
  entry.keepAlive = picture;
  if (width == picture->width() && height == picture->height()) {
    entry.bytes = RgbBytes(*picture);
  } else {
    Surface scaled(width, height);
    StretchTransfer(scaled, 0, 0, width, height, *picture, 0, 0, picture->width(), picture->height());
    entry.bytes = RgbBytes(scaled);
  }
  entry.image = std::make_unique<Fl_RGB_Image>(entry.bytes.data(), width, height, 3);
  // Fl_RGB_Image points into the entry's bytes without copying them; moving the vector keeps its
  // buffer, so the pointer survives the move into the map.
  return entries_.emplace(key, std::move(entry)).first->second.image.get();
}

Fl_RGB_Image* DialogImages::Cursor(const CursorImage& cursor) {
  // Pictures have sizes above zero, so -1 keeps cursor keys apart from theirs.
  const auto key = std::make_tuple(static_cast<const void*>(&cursor), -1, -1);
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.image.get();
  Entry entry;
  const Surface& image = cursor.image;
  for (size_t i = 0; i < image.pixels().size(); ++i) {
    const uint32_t p = image.pixels()[i];
    entry.bytes.push_back(static_cast<unsigned char>(p >> 16));
    entry.bytes.push_back(static_cast<unsigned char>(p >> 8));
    entry.bytes.push_back(static_cast<unsigned char>(p));
    // A pixel beyond the end of the mask counts as transparent.
    entry.bytes.push_back(i < cursor.opaque.size() && cursor.opaque[i] ? 255 : 0);
  }
  entry.image = std::make_unique<Fl_RGB_Image>(entry.bytes.data(), image.width(), image.height(), 4);
  return entries_.emplace(key, std::move(entry)).first->second.image.get();
}

}  // namespace platform::x11
