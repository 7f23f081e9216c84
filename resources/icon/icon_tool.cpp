// Packs square PNG pictures of the program's icon, one per size, into a Windows
// icon file: zolen_icon_tool <output.ico> <picture.png>...
// Pictures of 256 pixels keep their PNG bytes; smaller ones become bitmaps.
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "resources/icon/icon_file.h"

namespace {

constexpr int kLargestSize = 256;

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets `error` whenever it returns nothing, and main prints that text. The size limit matters to
// IconFile, which has one byte for the side.
std::optional<icon_tool::IconImage> ReadPicture(const std::string& path, std::string& error) {
  const std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
  if (!bytes) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
    error = path + ": " + png.message;
    return std::nullopt;
  }
  // Asking for BGRA makes libpng convert other colour types to the four-byte pixels IconImage
  // holds. It must be set before PNG_IMAGE_SIZE, which depends on the format.
  png.format = PNG_FORMAT_BGRA;
  if (png.width != png.height || png.width == 0 || png.width > kLargestSize) {
    // The read has begun but will not be finished, so libpng's state is released here;
    // png_image_finish_read releases it on the other path.
    png_image_free(&png);
    error = path + ": not a square picture of 1 to 256 pixels";
    return std::nullopt;
  }
  icon_tool::IconImage image;
  image.size = static_cast<int>(png.width);
  image.bgra.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.bgra.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    return std::nullopt;
  }
  // IconFile stores non-empty PNG bytes in place of the pixels, so smaller pictures leave `png`
  // empty.
  if (image.size == kLargestSize) image.png = *bytes;
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zolen_icon_tool <output.ico> <picture.png>...\n";
    return 2;
  }
  std::vector<icon_tool::IconImage> images;
  // A picture that cannot be used ends the run before any file is opened for writing, so an
  // existing icon stays as it was.
  for (int i = 2; i < argc; ++i) {
    std::string error;
    std::optional<icon_tool::IconImage> image = ReadPicture(argv[i], error);
    if (!image) {
      std::cerr << "zolen_icon_tool: " << error << "\n";
      return 1;
    }
    images.push_back(std::move(*image));
  }
  const std::vector<uint8_t> icon = icon_tool::IconFile(images);
  const std::filesystem::path output = argv[1];
  const std::filesystem::path temporary = output.string() + ".new";
  {
    // The enclosing block closes the stream, which flushes it, before the rename.
    std::ofstream out(temporary, std::ios::binary);
    out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    if (!out) {
      std::cerr << "zolen_icon_tool: cannot write " << temporary << "\n";
      return 1;
    }
  }
  // Replaces an existing output; this overload throws if the rename fails.
  std::filesystem::rename(temporary, output);
  return 0;
}
