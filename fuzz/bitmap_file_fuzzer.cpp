// The bitmap file loader on any file: it refuses what it cannot read, and what
// it reads survives a save and a load unchanged.
#include <cstdlib>
#include <string>

#include "fuzz/scratch_folder.h"
#include "platform/graphics/bitmap_file.h"
#include "platform/graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto path = fuzz::WriteScratchFile("Zolen_Mas.bmp", data, size);
  platform::Surface image(3, 2, 0x123456);
  std::string error;
  if (!platform::LoadBitmapFile(path, image, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (image.empty() || image.pixels().size() != static_cast<std::size_t>(image.width()) *
                                                    static_cast<std::size_t>(image.height()))
    std::abort();

  const auto copyPath = fuzz::ScratchFolder() / "copy.bmp";
  if (!platform::SaveBitmapFile(image, copyPath)) std::abort();
  platform::Surface copy;
  if (!platform::LoadBitmapFile(copyPath, copy, error)) std::abort();
  if (copy.width() != image.width() || copy.height() != image.height() ||
      copy.pixels() != image.pixels())
    std::abort();
  return 0;
}
