#pragma once
// Pictures and cursors of the dialog as FLTK images, made once per picture.
#include <FL/Fl_RGB_Image.H>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/dialog/dialog_controls.h"
#include "platform/graphics/surface.h"

namespace platform::x11 {

class DialogImages {
 public:
  // The picture at its own size, or scaled to width x height.
  Fl_RGB_Image* Picture(const std::shared_ptr<const Surface>& picture);
  Fl_RGB_Image* Picture(const std::shared_ptr<const Surface>& picture, int width, int height);
  // A cursor with transparency.
  Fl_RGB_Image* Cursor(const CursorImage& cursor);

 private:
  struct Entry {
    std::shared_ptr<const Surface> keepAlive;
    std::vector<unsigned char> bytes;
    std::unique_ptr<Fl_RGB_Image> image;
  };
  std::map<std::tuple<const void*, int, int>, Entry> entries_;
};

// The persistent image of a picture box as RGB bytes for drawing.
std::vector<unsigned char> RgbBytes(const Surface& image);

}  // namespace platform::x11
