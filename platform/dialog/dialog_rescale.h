#pragma once
// A loaded dialog taken to another screen resolution (a monitor of other dots
// per inch): every control's place and size, pictures and mouse icon become
// what the layout in twips gives there, as if the dialog had been loaded at
// that resolution. Each is made from what the control showed when it was first
// rescaled, so that lengths never drift and going back gives the very pictures
// the dialog started with.
#include <map>
#include <memory>
#include <tuple>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/graphics/surface.h"

namespace platform {

class DialogRescale {
 public:
  // Takes the controls of `form`, laid out for `from` twips per pixel, to `to`.
  void Apply(DialogForm& form, float fromX, float fromY, float toX, float toY);

 private:
  struct Scale {
    float x = 0, y = 0;
    auto operator<=>(const Scale&) const = default;
  };
  struct Layout {
    Rect first;  // left, top, width, height
    Scale at;
    Rect last;
  };
  template <class T>
  struct Origin {
    std::shared_ptr<const T> first;
    Scale at;
  };
  struct BoxImage {
    Surface first;
    Scale at;
    Surface last;
  };

  // Every picture (or cursor) seen or made, by address, with the one it came
  // from, and what was made of each first one at each resolution.
  template <class T>
  struct Pictures {
    std::map<const T*, Origin<T>> seen;
    std::map<std::tuple<const T*, Scale>, std::shared_ptr<const T>> made;
    template <class Make>
    std::shared_ptr<const T> At(const std::shared_ptr<const T>& shown, Scale from, Scale to, Make make);
  };

  void Place(DialogControl& control, Scale from, Scale to);
  BoxImage& Remember(const PictureBoxControl& box, Scale from);

  std::map<const DialogControl*, Layout> layouts_;
  std::map<const DialogControl*, BoxImage> boxImages_;
  Pictures<Surface> pictures_;
  Pictures<CursorImage> cursors_;
};

}  // namespace platform
