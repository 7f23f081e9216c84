/*
 * Converts between JPEG data in memory and Surface pixels laid out as 0x00RRGGBB, by way of
 * libjpeg. DecodeJpeg and EncodeJpeg hold the C++ objects and the output buffer, while Decode and
 * Encode make the library calls behind a setjmp point. A libjpeg error or warning goes to Fail,
 * which formats the message and jumps back to that point, where the library object is destroyed
 * and false returned. DecodeJpeg passes the message on; EncodeJpeg answers a failure with an empty
 * vector.
 */
#include "platform/jpeg.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

namespace platform {
namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr uint64_t kMaxPixels = uint64_t{1} << 25;

// Turns every libjpeg error and warning into a jump back to the caller with the
// library's message: corrupt or truncated data is a failure, not a grey picture.
struct ErrorManager {
  // Must stay the first member: libjpeg knows only the address of base, and Fail casts that back
  // to the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  // libjpeg reports warnings at level -1 and trace messages from 0 up; the latter are ignored.
  if (level < 0) Fail(info);
}

void InstallErrorManager(ErrorManager& manager) {
  jpeg_std_error(&manager.base);
  manager.base.error_exit = Fail;
  manager.base.emit_message = OnMessage;
  manager.message[0] = '\0';
}

// The decoding itself; nothing with a destructor lives in this frame, so the
// jump back from libjpeg skips no clean-up.
bool Decode(const uint8_t* data, std::size_t size, Surface& image, char* message) {
  jpeg_decompress_struct info{};
  ErrorManager manager;
  InstallErrorManager(manager);
  info.err = &manager.base;
  // The jump target is set before the first library call that can fail. As info starts zeroed, the
  // clean-up finds nothing to free if creation itself failed.
  if (setjmp(manager.jump) != 0) {
    // The manager ends with this frame, so its text is copied to the caller's array.
    std::copy(manager.message, manager.message + JMSG_LENGTH_MAX, message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // CMYK and YCCK pictures are among those turned away here, since libjpeg does not convert them
  // to RGB.
  if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_RGB &&
      info.jpeg_color_space != JCS_YCbCr) {
    std::snprintf(message, JMSG_LENGTH_MAX, "the picture's colour model is not supported");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Checked from the header alone, before the surface is allocated: 8192 x 4096 is exactly the
  // limit and passes, 8192 x 4097 is refused.
  if (static_cast<uint64_t>(info.image_width) * info.image_height > kMaxPixels) {
    std::snprintf(message, JMSG_LENGTH_MAX, "the picture is too large (%u x %u pixels)",
                  info.image_width, info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  image.resize(static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height));
  const int components = info.output_components;
  // The row comes from libjpeg's own image pool, so destroying info frees it after a jump as well.
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * components, 1);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const auto y = static_cast<int32_t>(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    const JSAMPLE* in = row[0];
    uint32_t* out = image.row(y);
    for (JDIMENSION x = 0; x < info.output_width; ++x, in += components) {
      const uint32_t r = in[0];
      // A grey picture has one sample per pixel, repeated in all three colours: 0x80 becomes
      // 0x808080.
      const uint32_t g = components == 1 ? in[0] : in[1];
      const uint32_t b = components == 1 ? in[0] : in[2];
      out[x] = (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool Encode(const Surface& image, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct info{};
  ErrorManager manager;
  InstallErrorManager(manager);
  info.err = &manager.base;
  if (setjmp(manager.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality is forced into 1 to 100, so 0 counts as 1 and 150 as 100.
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  // Colour at full resolution: decoders differ in how they upsample reduced
  // colour planes, so that only this way every decoder gives the same pixels.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.image_width * 3, 1);
  while (info.next_scanline < info.image_height) {
    // The top byte of a pixel is dropped: 0x00FF8040 is written as FF, 80, 40.
    const uint32_t* in = image.row(static_cast<int32_t>(info.next_scanline));
    JSAMPLE* out = row[0];
    for (JDIMENSION x = 0; x < info.image_width; ++x) {
      *out++ = static_cast<JSAMPLE>((in[x] >> 16) & 0xFF);
      *out++ = static_cast<JSAMPLE>((in[x] >> 8) & 0xFF);
      *out++ = static_cast<JSAMPLE>(in[x] & 0xFF);
    }
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, std::size_t size, Surface& image, std::string& error) {
  if (data == nullptr || size == 0) {
    error = "the JPEG data is empty";
    return false;
  }
  // Decoding goes to a local surface, so data that fails halfway leaves the caller's image
  // unchanged.
  Surface decoded;
  char message[JMSG_LENGTH_MAX] = {};
  if (!Decode(data, size, decoded, message)) {
    error = std::string("the JPEG data cannot be decoded: ") + message;
    return false;
  }
  image = std::move(decoded);
  return true;
}

std::vector<uint8_t> EncodeJpeg(const Surface& image, int quality) {
  if (image.empty()) return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = Encode(image, quality, &buffer, &size);
  std::vector<uint8_t> bytes;
  // The buffer's address and length are final only after jpeg_finish_compress, so they are used
  // only on success.
  if (ok) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

}  // namespace platform
