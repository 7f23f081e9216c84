#pragma once
// Pictures: a bitmap object that lives as long as the picture, loaded from a
// bitmap file or decoded from embedded JPEG data.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/graphics/gdi.h"

namespace platform {

class Picture {
 public:
  Picture(Gdi& gdi, Surface image);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HBITMAP Handle() const { return bitmap_; }
  // The bitmap's image; an empty surface once the bitmap was released.
  const Surface& Image() const;
  // Hands the bitmap over to the caller, who deletes it; the picture then holds
  // none (Handle() is 0).
  HBITMAP Release();

 private:
  Gdi& gdi_;
  HBITMAP bitmap_;
};

// Loads a bitmap file; throws Failure when it is missing or cannot be read.
std::unique_ptr<Picture> LoadPicture(Gdi& gdi, const std::filesystem::path& path);

}  // namespace platform
