#include "platform/dialog/dialog_rescale.h"

#include "platform/dialog/dialog_scale.h"

namespace platform {

namespace {

bool SameImage(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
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
      image->SetPicture(Picture(image->Picture(), from, to));
    if (box) {
      // Stretched over the whole inside, whose size is rounded as the box's own.
      Surface image(box->ScaleWidth(), box->ScaleHeight());
      if (!shown->first.empty() && !image.empty())
        StretchTransfer(image, 0, 0, image.width(), image.height(), shown->first, 0, 0, shown->first.width(),
                        shown->first.height());
      box->SetPicture(image);
      shown->last = box->Image();
    }
    if (control->SharedMouseIcon()) control->SetMouseIcon(Cursor(control->SharedMouseIcon(), from, to));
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

std::shared_ptr<const Surface> DialogRescale::Picture(const std::shared_ptr<const Surface>& shown, Scale from,
                                                      Scale to) {
  auto it = pictures_.find(shown.get());
  if (it == pictures_.end()) it = pictures_.emplace(shown.get(), Origin<Surface>{shown, from}).first;
  const Origin<Surface> origin = it->second;
  if (origin.at == to) return origin.first;
  std::shared_ptr<const Surface>& made = madePictures_[{origin.first.get(), to}];
  if (!made) {
    made = std::make_shared<const Surface>(RescaledPicture(*origin.first, origin.at.x, origin.at.y, to.x, to.y));
    pictures_.emplace(made.get(), origin);
  }
  return made;
}

std::shared_ptr<const CursorImage> DialogRescale::Cursor(const std::shared_ptr<const CursorImage>& shown, Scale from,
                                                         Scale to) {
  auto it = cursors_.find(shown.get());
  if (it == cursors_.end()) it = cursors_.emplace(shown.get(), Origin<CursorImage>{shown, from}).first;
  const Origin<CursorImage> origin = it->second;
  if (origin.at == to) return origin.first;
  std::shared_ptr<const CursorImage>& made = madeCursors_[{origin.first.get(), to}];
  if (!made) {
    made = std::make_shared<const CursorImage>(RescaledCursor(*origin.first, origin.at.x, origin.at.y, to.x, to.y));
    cursors_.emplace(made.get(), origin);
  }
  return made;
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
