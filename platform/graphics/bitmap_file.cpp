/*
 * Saves and loads uncompressed Windows bitmaps, passing whole rows in chunks through a buffer kept
 * per thread. Saving fills in the headers, then encodes the rows from the bottom up and hands each
 * chunk to WriteFileReplacing. Loading opens the file once, checks the headers against the limits
 * and the file's size, and only then resizes the image and decodes each chunk into its rows.
 * Running out of memory is reported as false in both directions.
 */
#include "platform/graphics/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// 14 + 40 = 54 bytes: where saved pixels start, and the shortest file that is decoded at all.
constexpr size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kBiRgb = 0;
// Larger images are refused before any allocation.
constexpr int64_t kMaxDimension = 1 << 16;

// Writing byte by byte gives the file's little-endian order on any machine.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Keeps the sign bit: a stored height of 0xFFFFFFFF reads as -1, a top-down image of one row.
int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

// Bytes of one stored row: whole 32-bit units.
int64_t RowBytes(int64_t width, int64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Pixels are 0x00RRGGBB; a file stores blue, green, red. On a little-endian
// machine that is the pixel's low three bytes, so whole words are moved.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// memcpy because a group of packed pixels need not start at an address aligned for a 32-bit word.
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Four pixels of three bytes fill exactly three words, so the first loop takes groups of four and
// the second the rest: a width of 6 is one group and two single pixels. On a big-endian machine
// the second loop does the whole row.
void EncodeRow24(const uint32_t* in, uint8_t* out, int64_t width) {
  int64_t x = 0;
  if constexpr (kLittleEndian) {
    for (; x + 4 <= width; x += 4, out += 12) {
      // The top byte must be cleared, or it would mix with the blue of the next pixel when the
      // words are put together.
      const uint32_t p0 = in[x] & 0xFFFFFF, p1 = in[x + 1] & 0xFFFFFF;
      const uint32_t p2 = in[x + 2] & 0xFFFFFF, p3 = in[x + 3] & 0xFFFFFF;
      // With p0 = 0x112233 and p1 = 0x445566 the word is 0x66112233, stored as 33 22 11 66: blue,
      // green and red of p0, then the blue of p1. The next word starts with the remaining 55 44.
      Store32(out, p0 | p1 << 24);
      Store32(out + 4, p1 >> 8 | p2 << 16);
      Store32(out + 8, p2 >> 16 | p3 << 8);
    }
  }
  for (; x < width; ++x, out += 3) {
    out[0] = static_cast<uint8_t>(in[x]);
    out[1] = static_cast<uint8_t>(in[x] >> 8);
    out[2] = static_cast<uint8_t>(in[x] >> 16);
  }
}

uint32_t BytesToPixel(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

// The reverse of EncodeRow24, with the same split into groups of four and a rest. Decoded pixels
// have a top byte of 0.
void DecodeRow24(const uint8_t* in, uint32_t* out, int64_t width) {
  int64_t x = 0;
  if constexpr (kLittleEndian) {
    for (; x + 4 <= width; x += 4, in += 12) {
      const uint32_t w0 = Load32(in), w1 = Load32(in + 4), w2 = Load32(in + 8);
      out[x] = w0 & 0xFFFFFF;
      // This pixel lies across two words: its blue is the top byte of w0, its green and red are
      // the low bytes of w1.
      out[x + 1] = (w0 >> 24 | w1 << 8) & 0xFFFFFF;
      out[x + 2] = (w1 >> 16 | w2 << 16) & 0xFFFFFF;
      // The shift already clears the top byte, so no mask is needed.
      out[x + 3] = w2 >> 8;
    }
  }
  for (; x < width; ++x, in += 3) out[x] = BytesToPixel(in);
}

// The fourth byte of each stored pixel is skipped.
void DecodeRow32(const uint8_t* in, uint32_t* out, int64_t width) {
  for (int64_t x = 0; x < width; ++x, in += 4) out[x] = BytesToPixel(in);
}

// Rows pass through this buffer of about kChunkBytes, kept from one call to
// the next, so that no file-sized buffer is ever needed. The reading thread
// decodes each chunk itself while it is still in the caches: handing chunks
// to other threads costs more than the decoding.
constexpr size_t kChunkBytes = 256u << 10;
// The buffer only grows and keeps old bytes, so callers must overwrite all they use. A later call
// on the same thread with a larger size may move it and leave earlier pointers dangling.
std::vector<uint8_t>& ChunkBuffer(size_t size) {
  thread_local std::vector<uint8_t> buffer;
  if (buffer.size() < size) buffer.resize(size);
  return buffer;
}

// Whole rows of `rowBytes` that fit in one chunk (at least one).
int64_t RowsPerChunk(int64_t rowBytes) {
  // A 24-bit row of 1920 pixels takes 5760 bytes, so 262144 / 5760 gives 45 rows. For a row longer
  // than a chunk the quotient is 0, and without the lower bound of one the row loops would never
  // advance.
  return std::max<int64_t>(1, static_cast<int64_t>(kChunkBytes) / rowBytes);
}

bool ReadExactly(InputFile& f, uint8_t* out, size_t bytes, std::string& error) {
  if (f.ReadExactly(out, bytes)) return true;
  error = "cannot read the file";
  return false;
}

bool Reject(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The order of the checks matters: the sizes are unsigned, and each subtraction from fileSize
// relies on an earlier check that keeps it from wrapping around.
bool DecodeBitmap(InputFile& f, size_t fileSize, Surface& image, std::string& error) {
  if (fileSize < kPixelOffset) return Reject(error, "the file is too short for a bitmap header");
  uint8_t file[kPixelOffset];
  if (!ReadExactly(f, file, kPixelOffset, error)) return false;
  if (file[0] != 'B' || file[1] != 'M') return Reject(error, "not a Windows bitmap file");
  // Only a declared size beyond the real one is refused; extra bytes at the end are accepted.
  if (GetU32(file + 2) > fileSize)
    return Reject(error, "the file is truncated: it is shorter than its header says");
  const uint8_t* info = file + kFileHeaderSize;
  const uint32_t pixelOffset = GetU32(file + 10);
  const uint32_t headerSize = GetU32(info);
  const int64_t width = GetI32(info + 4);
  const int64_t signedHeight = GetI32(info + 8);
  const uint16_t planes = GetU16(info + 12);
  const uint16_t bitsPerPixel = GetU16(info + 14);
  const uint32_t compression = GetU32(info + 16);

  // Longer headers are accepted, but only their first 40 bytes are interpreted.
  if (headerSize < kInfoHeaderSize || headerSize > fileSize - kFileHeaderSize)
    return Reject(error, "the bitmap header has an invalid size (" + std::to_string(headerSize) + ")");
  if (width <= 0 || signedHeight == 0 || width > kMaxDimension || signedHeight > kMaxDimension ||
      signedHeight < -kMaxDimension)
    return Reject(error, "the bitmap size " + std::to_string(width) + " x " +
                             std::to_string(signedHeight) + " is invalid or too large");
  if (planes != 1) return Reject(error, "the bitmap has " + std::to_string(planes) + " planes, not 1");
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    return Reject(error, "bitmaps with " + std::to_string(bitsPerPixel) +
                             " bits per pixel are not supported (only 24 and 32)");
  if (compression != kBiRgb)
    return Reject(error, "compressed bitmaps are not supported (compression " +
                             std::to_string(compression) + ")");
  if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset > fileSize)
    return Reject(error, "the pixel data offset " + std::to_string(pixelOffset) + " is invalid");

  const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes, one of them padding.
  const int64_t rowBytes = RowBytes(width, bitsPerPixel);
  // Must come before the resize, so that a short file claiming 65536 x 65536 pixels cannot cause a
  // huge allocation. That product needs the 64-bit arithmetic.
  if (rowBytes * height > static_cast<int64_t>(fileSize - pixelOffset))
    return Reject(error, "the file is truncated: its pixel data is incomplete");

  // The pixels may start later than byte 54, after a longer header or a gap.
  if (!f.Seek(pixelOffset))
    return Reject(error, "cannot read the file");
  const int64_t chunkRows = RowsPerChunk(rowBytes);
  uint8_t* chunk = ChunkBuffer(static_cast<size_t>(chunkRows * rowBytes)).data();
  // Every pixel is decoded below; an image of the right size needs no clearing.
  image.resizeForOverwrite(static_cast<int32_t>(width), static_cast<int32_t>(height));
  const bool topDown = signedHeight < 0;
  for (int64_t first = 0; first < height; first += chunkRows) {
    const int64_t rows = std::min(chunkRows, height - first);
    // When this fails the image is already resized and perhaps partly filled, so its pixels mean
    // nothing after a false result.
    if (!ReadExactly(f, chunk, static_cast<size_t>(rows * rowBytes), error)) return false;
    for (int64_t k = 0; k < rows; ++k) {
      const int64_t y = first + k;
      const uint8_t* in = chunk + k * rowBytes;
      // Bottom-up files store the last row first: with a height of 3, stored rows 0, 1, 2 go to
      // image rows 2, 1, 0.
      uint32_t* out = image.row(static_cast<int32_t>(topDown ? y : height - 1 - y));
      if (bitsPerPixel == 32)
        DecodeRow32(in, out, width);
      else
        DecodeRow24(in, out, width);
    }
  }
  return true;
}

}  // namespace

bool SaveBitmapFile(const Surface& image, const std::filesystem::path& path,
                    Durability durability) {
  if (image.empty()) return false;
  const int64_t width = image.width(), height = image.height();
  const int64_t rowBytes = RowBytes(width, 24);
  const int64_t imageBytes = rowBytes * height;
  const int64_t fileBytes = static_cast<int64_t>(kPixelOffset) + imageBytes;
  // LoadBitmapFile opens files with the same upper bound.
  if (fileBytes > INT32_MAX) return false;

  uint8_t h[kPixelOffset];
  h[0] = 'B';
  h[1] = 'M';
  PutU32(h + 2, static_cast<uint32_t>(fileBytes));
  PutU32(h + 6, 0);
  PutU32(h + 10, kPixelOffset);
  uint8_t* info = h + kFileHeaderSize;
  PutU32(info, kInfoHeaderSize);
  PutU32(info + 4, static_cast<uint32_t>(width));
  // A positive height declares the bottom-up order in which the rows are written below.
  PutU32(info + 8, static_cast<uint32_t>(height));
  PutU16(info + 12, 1);
  PutU16(info + 14, 24);
  PutU32(info + 16, kBiRgb);
  PutU32(info + 20, static_cast<uint32_t>(imageBytes));
  std::memset(info + 24, 0, kInfoHeaderSize - 24);  // resolution and colour counts

  // Between 0 and 3 bytes: a width of 5 gives 16 - 15 = 1.
  const size_t padding = static_cast<size_t>(rowBytes - width * 3);
  const auto content = [&](const ByteSink& put) {
    if (!put(std::string_view(reinterpret_cast<const char*>(h), kPixelOffset))) return false;
    const int64_t chunkRows = RowsPerChunk(rowBytes);
    uint8_t* chunk = ChunkBuffer(static_cast<size_t>(chunkRows * rowBytes)).data();
    for (int64_t first = 0; first < height; first += chunkRows) {
      const int64_t rows = std::min(chunkRows, height - first);
      for (int64_t k = 0; k < rows; ++k) {
        uint8_t* out = chunk + k * rowBytes;
        EncodeRow24(image.row(static_cast<int32_t>(height - 1 - (first + k))), out, width);
        // The buffer still holds bytes of earlier rows or calls, which would otherwise end up in
        // the file.
        std::memset(out + width * 3, 0, padding);
      }
      // The next round overwrites the chunk, so `put` has to be finished with the piece when it
      // returns.
      if (!put(std::string_view(reinterpret_cast<const char*>(chunk),
                                static_cast<size_t>(rows * rowBytes))))
        return false;
    }
    return true;
  };
  try {
    return WriteFileReplacing(path, content, durability, LinkRule::ReplaceName);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool LoadBitmapFile(const std::filesystem::path& path, Surface& image, std::string& error) {
  try {
    std::optional<InputFile> f = InputFile::Open(path, Links::Refuse, INT32_MAX, error);
    if (!f) return false;
    return DecodeBitmap(*f, static_cast<size_t>(f->Size()), image, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the bitmap";
    return false;
  }
}

}  // namespace platform
