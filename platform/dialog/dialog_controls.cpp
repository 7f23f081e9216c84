/*
 * Keeps the state of dialog controls and turns peer input into events. A setter stores its value
 * first and calls Changed afterwards, so the peer reads finished state; bounds and border changes
 * also refit a picture box's image through Resized. Scroll bar arrows go through StepTowards into
 * SetValue, so a click and a change made by code raise Change in the same way.
 */
#include "platform/dialog/dialog_controls.h"

#include <algorithm>

namespace platform {

void DialogControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Resized();
  Changed();
}

void DialogControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void DialogControl::SetMouseIcon(std::shared_ptr<const CursorImage> icon) {
  icon_ = std::move(icon);
  Changed();
}

void DialogControl::FireMouseDown(int16_t button, int16_t shift, float x, float y) {
  if (enabled_ && MouseDown) MouseDown(button, shift, x, y);
}

void DialogControl::FireMouseUp(int16_t button, int16_t shift, float x, float y) {
  if (enabled_ && MouseUp) MouseUp(button, shift, x, y);
}

void ImageControl::SetPicture(std::shared_ptr<const Surface> picture) {
  picture_ = std::move(picture);
  Changed();
}

void LabelControl::SetCaption(std::u16string caption) {
  caption_ = std::move(caption);
  Changed();
}

PictureBoxControl::PictureBoxControl(Gdi& gdi, std::u16string name, ColorRef backColor)
    : DialogControl(Kind::PictureBox, std::move(name)), box_(gdi, backColor) {}

void PictureBoxControl::SetBorder(BorderStyle border) {
  border_ = border;
  Resized();
  Changed();
}

void PictureBoxControl::Resized() {
  // The border is taken off both sides: a bordered box 100 pixels wide has a 96-pixel image. The
  // clamp to 0 covers boxes smaller than their border.
  const int32_t inset = border_ == BorderStyle::NoBorder ? 0 : 2 * kBorderWidth;
  const int32_t w = std::max(0, Width() - inset);
  const int32_t h = std::max(0, Height() - inset);
  if (w != box_.Width() || h != box_.Height()) box_.SetSize(w, h);
}

void PictureBoxControl::SetPicture(const Surface& picture) {
  if (autoSize) {
    const int32_t inset = border_ == BorderStyle::NoBorder ? 0 : 2 * kBorderWidth;
    // Sizing comes before drawing because it can resize the image. Adding the border back makes
    // the inside match the picture exactly.
    SetBounds(Left(), Top(), picture.width() + inset, picture.height() + inset);
  }
  box_.Cls();
  BlockTransfer(box_.Image(), 0, 0, picture.width(), picture.height(), picture, 0, 0);
  Changed();
}

void ComboBoxControl::SetText(std::u16string text) {
  text_ = std::move(text);
  Changed();
}

void ComboBoxControl::AddItem(std::u16string item) {
  items_.push_back(std::move(item));
  Changed();
}

const std::u16string* ComboBoxControl::ItemAfterArrow(int step) const {
  if (items_.empty()) return nullptr;
  const auto shown = std::find(items_.begin(), items_.end(), text_);
  if (shown == items_.end()) return &items_.front();
  const auto at = static_cast<std::ptrdiff_t>(shown - items_.begin()) + step;
  // With three items and the last one shown, a step of 1 gives 3, which is clamped to 2.
  return &items_[static_cast<size_t>(std::clamp<std::ptrdiff_t>(at, 0, std::ssize(items_) - 1))];
}

bool VScrollBarControl::SetValue(int16_t value) {
  if (value < std::min(Min, Max) || value > std::max(Min, Max)) return false;
  if (value == value_) return true;
  value_ = value;
  Changed();
  // The handler runs after the value is stored, so it reads the new one.
  if (Change) Change();
  return true;
}

void VScrollBarControl::StepTowards(int16_t end) {
  if (!Enabled() || value_ == end) return;
  const int32_t step = end > value_ ? SmallChange : -SmallChange;
  // The sum is 32-bit so that it cannot wrap near 32767. From 8 towards 10 with SmallChange 5 it
  // is 13, then cut to 10.
  int32_t next = value_ + step;
  if ((step > 0 && next > end) || (step < 0 && next < end)) next = end;
  SetValue(static_cast<int16_t>(next));
}

void VScrollBarControl::FireArrowUp() { StepTowards(Min); }
void VScrollBarControl::FireArrowDown() { StepTowards(Max); }

}  // namespace platform
