#include "platform/dialog/dialog_rescale.h"

#include <algorithm>

#include "platform/dialog/dialog_scale.h"

namespace platform {

namespace {

bool SameImage(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

// A source pixel for each pixel at the new resolution: the one under it at
// the old, the last one past the old image's end.
int32_t Under(int32_t px, float from, float to, int32_t extent) {
  return std::min(static_cast<int32_t>(static_cast<double>(px) * to / from), extent - 1);
}

}  // namespace

void DialogRescale::Apply(DialogForm& form, float fromX, float fromY, float toX, float toY) {
  const Scale from{fromX, fromY}, to{toX, toY};
  for (DialogControl* control : form.controls) {
    auto* box = dynamic_cast<PictureBoxControl*>(control);
    // What a picture box shows is taken before its new size clears it.
    BoxImage* shown = box ? &Remember(*box, from) : nullptr;
    Place(*control, from, to);
    if (auto* image = dynamic_cast<ImageControl*>(control); image && image->Picture())
      image->SetPicture(pictures_.At(image->Picture(), from, to, RescaledPicture));
    if (box) {
      // Each pixel of the new inside shows what lay under it: a pattern tiled
      // into the box stays the pattern the tile gives at the new resolution.
      const Surface& first = shown->first;
      Surface image(box->ScaleWidth(), box->ScaleHeight());
      if (!first.empty())
        for (int32_t y = 0; y < image.height(); ++y)
          for (int32_t x = 0; x < image.width(); ++x)
            image.setPixel(x, y, first.pixel(Under(x, shown->at.x, to.x, first.width()),
                                             Under(y, shown->at.y, to.y, first.height())));
      box->SetPicture(image);
      shown->last = box->Image();
    }
    if (control->SharedMouseIcon())
      control->SetMouseIcon(cursors_.At(control->SharedMouseIcon(), from, to, RescaledCursor));
  }
}

void DialogRescale::Place(DialogControl& control, Scale from, Scale to) {
  const Rect now{control.Left(), control.Top(), control.Width(), control.Height()};
  auto it = layouts_.find(&control);
  // Moved or sized since by someone else: that is its layout now.
  if (it == layouts_.end() || it->second.last != now) it = layouts_.insert_or_assign(&control, Layout{now, from, now}).first;
  Layout& layout = it->second;
  const Rect r{RescaledLength(layout.first.left, layout.at.x, to.x), RescaledLength(layout.first.top, layout.at.y, to.y),
               RescaledLength(layout.first.right, layout.at.x, to.x),
               RescaledLength(layout.first.bottom, layout.at.y, to.y)};
  control.SetBounds(r.left, r.top, r.right, r.bottom);
  layout.last = Rect{control.Left(), control.Top(), control.Width(), control.Height()};
}

template <class T>
template <class Make>
std::shared_ptr<const T> DialogRescale::Pictures<T>::At(const std::shared_ptr<const T>& shown, Scale from, Scale to,
                                                        Make make) {
  auto it = seen.find(shown.get());
  if (it == seen.end()) it = seen.emplace(shown.get(), Origin<T>{shown, from}).first;
  const Origin<T> origin = it->second;
  if (origin.at == to) return origin.first;
  std::shared_ptr<const T>& result = made[{origin.first.get(), to}];
  if (!result) {
    result = std::make_shared<const T>(make(*origin.first, origin.at.x, origin.at.y, to.x, to.y));
    seen.emplace(result.get(), origin);
  }
  return result;
}

// A picture box's persistent image was drawn by the program: it is stretched
// from what it showed first, unless the program has drawn it anew since.
DialogRescale::BoxImage& DialogRescale::Remember(const PictureBoxControl& box, Scale from) {
  auto it = boxImages_.find(&box);
  if (it == boxImages_.end() || !SameImage(it->second.last, box.Image()))
    it = boxImages_.insert_or_assign(&box, BoxImage{box.Image(), from, box.Image()}).first;
  return it->second;
}

}  // namespace platform
