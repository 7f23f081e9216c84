#include "platform/x11/x11_server_stretch.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

#include "platform/x11/x11_pixel_format.h"

namespace platform::x11 {

namespace {

// Rows of one band of a frame drawn in several column strips.
constexpr int32_t kColumnStripBandRows = 32;

}  // namespace

std::unique_ptr<ServerStretch> ServerStretch::Create(const Connection& connection, Window window) {
  if (!connection.hasRender) return nullptr;
  XRenderPictFormat* format = XRenderFindVisualFormat(connection.display, connection.visual);
  if (!format) return nullptr;
  return std::unique_ptr<ServerStretch>(new ServerStretch(connection, window, format));
}

ServerStretch::ServerStretch(const Connection& connection, Window window, XRenderPictFormat* format)
    : connection_(connection),
      display_(connection.display),
      window_(window),
      format_(format),
      watch_(connection.display) {
  windowPicture_ = XRenderCreatePicture(display_, window_, format_, 0, nullptr);
}

ServerStretch::~ServerStretch() {
  ReleasePixmap();
  XRenderFreePicture(display_, windowPicture_);
}

void ServerStretch::ReleasePixmap() {
  if (!pixmap_) return;
  XRenderFreePicture(display_, picturePicture_);
  XFreePixmap(display_, pixmap_);
  pixmap_ = 0;
  picturePicture_ = 0;
  uploaded_ = {};
}

bool ServerStretch::MakePixmap(int32_t width, int32_t height) {
  // Once a picture: the server may be out of memory for one this large.
  ErrorTrap trap(display_);
  pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), static_cast<unsigned>(connection_.depth));
  XRenderPictureAttributes attributes{};
  attributes.repeat = RepeatPad;  // a sample just past an edge takes the edge
  picturePicture_ = XRenderCreatePicture(display_, pixmap_, format_, CPRepeat, &attributes);
  XRenderSetPictureFilter(display_, picturePicture_, FilterNearest, nullptr, 0);
  pixmapWidth_ = width;
  pixmapHeight_ = height;
  return !trap.Failed();
}

bool ServerStretch::Upload(const Surface& picture, const PixelArea& area) {
  if (!pixmap_ || pixmapWidth_ != picture.width() || pixmapHeight_ != picture.height()) {
    if (!WaitUntilDrawn()) return false;
    ReleasePixmap();
    if (!MakePixmap(picture.width(), picture.height())) return false;
  }
  const int32_t right = area.x + area.width, bottom = area.y + area.height;
  const PixelArea& u = uploaded_;
  if (u.width <= 0 || u.height <= 0) {
    Put(picture, area);
    uploaded_ = area;
    return true;
  }
  // The bounding box of both, less what is there already: at most four bands.
  const int32_t x0 = std::min(u.x, area.x), y0 = std::min(u.y, area.y);
  const int32_t x1 = std::max(u.x + u.width, right), y1 = std::max(u.y + u.height, bottom);
  Put(picture, {x0, y0, x1 - x0, u.y - y0});
  Put(picture, {x0, u.y + u.height, x1 - x0, y1 - (u.y + u.height)});
  Put(picture, {x0, u.y, u.x - x0, u.height});
  Put(picture, {u.x + u.width, u.y, x1 - (u.x + u.width), u.height});
  uploaded_ = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The part goes through the connection in bands of rows, so that no large
// buffer is held for it; Xlib splits what is too large for one request.
void ServerStretch::Put(const Surface& picture, const PixelArea& part) {
  if (part.width <= 0 || part.height <= 0) return;
  constexpr int64_t kBandBytes = 1 << 20;
  // A part 1920 pixels wide takes 7680 bytes a row, so a band has 136 rows and 600 rows go out in
  // five bands, the last of 56. The lower limit of 1 keeps the loop moving when a single row
  // exceeds the band size.
  const int32_t bandRows =
      static_cast<int32_t>(std::clamp<int64_t>(kBandBytes / (int64_t{part.width} * 4), 1, part.height));
  XImage* image = XCreateImage(display_, connection_.visual,
                               static_cast<unsigned>(connection_.depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(part.width), static_cast<unsigned>(bandRows),
                               32, 0);
  if (!image) return;
  std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * image->height);
  image->data = data.data();
  const GC gc = XCreateGC(display_, pixmap_, 0, nullptr);
  for (int32_t top = part.y; top < part.y + part.height; top += bandRows) {
    const int32_t rows = std::min(bandRows, part.y + part.height - top);
    // The negative offsets bring the band's top left corner to 0,0 of the image, which is reused
    // for each band; what falls outside it is clipped.
    CopySurfaceToImage(picture, *image, -part.x, -top);
    XPutImage(display_, pixmap_, gc, image, 0, 0, part.x, top, static_cast<unsigned>(part.width),
              static_cast<unsigned>(rows));
  }
  XFreeGC(display_, gc);
  // XDestroyImage would free the pixels too, but the vector owns them.
  image->data = nullptr;
  XDestroyImage(image);
}

bool ServerStretch::Show(const Surface& picture, uint64_t content, const PixelArea& source,
                         const PixelArea& target, StretchPrecision precision) {
  if (content != content_ || !pixmap_) {
    uploaded_ = {};
    content_ = content;
  }
  if (content == failedContent_) return false;
  watch_.Open();
  const bool uploaded = Upload(picture, source);
  watch_.Close();
  if (!uploaded) return Fail(content);
  target_ = target;
  columns_ = NearestStrips(source.x, source.width, target.width, precision);
  rows_ = NearestStrips(source.y, source.height, target.height, precision);
  hasFrame_ = true;
  // The frame before, and the uploads, are known to be drawn once the server
  // has answered the wait.
  if (!WaitUntilDrawn()) return Fail(content);
  Composite();
  return true;
}

bool ServerStretch::Fail(uint64_t content) {
  static bool told = false;
  if (!told)
    std::fputs("Zolen: the X server cannot keep the picture for the transitions (out of memory?); "
               "the program draws them itself until the next picture.\n",
               stderr);
  told = true;
  WaitUntilDrawn();  // also forgets what the watch saw
  ReleasePixmap();
  hasFrame_ = false;
  failedContent_ = content;
  return false;
}

void ServerStretch::Repaint() {
  if (!hasFrame_ || !pixmap_) return;
  if (WaitUntilDrawn())
    Composite();
  else
    Fail(content_);
}

void ServerStretch::Composite() {
  // Column strips each write a part of every row. Taken all the way down one
  // after the other, each starts its rows' memory anew; going down in bands of
  // rows, strip by strip, the server finds a band's rows in its cache again
  // (at 3840 wide, this takes more than half of what several strips cost
  // beyond one composite).
  const int32_t bandRows = columns_.size() > 1 ? kColumnStripBandRows : target_.height;
  watch_.Open();
  // Destination coordinates go into the transform unchanged (the source
  // position of each composite is its destination position), so each strip
  // samples as its fit says.
  for (const NearestStrip& row : rows_) {
    for (int32_t top = row.begin; top < row.end; top += bandRows) {
      const int32_t rows = std::min(bandRows, row.end - top);
      for (const NearestStrip& column : columns_) {
        XTransform transform{};
        transform.matrix[0][0] = column.scale;
        transform.matrix[0][2] = column.offset;
        transform.matrix[1][1] = row.scale;
        transform.matrix[1][2] = row.offset;
        transform.matrix[2][2] = XDoubleToFixed(1);
        XRenderSetPictureTransform(display_, picturePicture_, &transform);
        XRenderComposite(display_, PictOpSrc, picturePicture_, None, windowPicture_, column.begin,
                         top, 0, 0, target_.x + column.begin, target_.y + top,
                         static_cast<unsigned>(column.end - column.begin),
                         static_cast<unsigned>(rows));
      }
    }
  }
  watch_.Close();
  XFlush(display_);
  drawPending_ = true;
}

bool ServerStretch::WaitUntilDrawn() {
  if (drawPending_) XSync(display_, False);
  drawPending_ = false;
  return !watch_.TakeFailure();
}

}  // namespace platform::x11
