#pragma once
// JPEG data of the embedded pictures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/surface.h"

namespace platform {

// Decodes baseline or progressive JPEG data, grayscale or colour; false and a
// message on bad or truncated data, another colour model (CMYK) or a picture of
// more than 32 million pixels. `image` is changed only on success.
bool DecodeJpeg(const uint8_t* data, std::size_t size, Surface& image, std::string& error);
// Encodes `image` at `quality` (1..100).
std::vector<uint8_t> EncodeJpeg(const Surface& image, int quality);

}  // namespace platform
