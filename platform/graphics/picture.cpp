/*
 * Ties a bitmap object's lifetime to a picture: the constructor moves the surface into the Gdi,
 * and the destructor deletes the bitmap unless Release handed it over.
 */
#include "platform/graphics/picture.h"

#include <string>
#include <utility>

#include "platform/graphics/bitmap_file.h"
#include "platform/failure.h"

namespace platform {

Picture::Picture(Gdi& gdi, Surface image)
    : gdi_(gdi), bitmap_(gdi.CreateBitmap(std::move(image))) {}

Picture::~Picture() {
  if (bitmap_ != 0) gdi_.DeleteObject(bitmap_);
}

const Surface& Picture::Image() const {
  // Static, so the reference returned when there is no bitmap stays valid after the call.
  static const Surface kNone;
  const Surface* image = gdi_.BitmapImage(bitmap_);
  return image ? *image : kNone;
}

HBITMAP Picture::Release() { return std::exchange(bitmap_, 0); }

std::unique_ptr<Picture> LoadPicture(Gdi& gdi, const std::filesystem::path& path) {
  Surface image;
  std::string error;
  if (!LoadBitmapFile(path, image, error))
    throw Failure("Cannot load the picture \"" + path.string() + "\": " + error + ".");
  return std::make_unique<Picture>(gdi, std::move(image));
}

}  // namespace platform
