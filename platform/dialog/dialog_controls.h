#pragma once
// The controls of a skinned dialog as plain objects: their state and their
// events. A backend gives each control a native peer that shows the state,
// reports user input through the Fire* calls, and learns of every change through
// `onChanged`. Positions and sizes are pixels of the container's scale.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/gdi.h"
#include "platform/dialog/picture_box.h"
#include "platform/graphics/surface.h"
#include "platform/types.h"

namespace platform {

enum class MousePointer { Default, Custom, Hourglass };

// A colour cursor: its pixels, which of them are opaque, and its hot spot.
struct CursorImage {
  Surface image;
  std::vector<uint8_t> opaque;  // one entry per pixel, rows top to bottom
  Point hotSpot;
};

struct DialogFont {
  std::u16string face;
  float points = 9.75f;
  bool underline = false;
  int32_t charset = 128;  // Shift_JIS
};

enum class SystemColor { ButtonText, WindowText };
enum class Alignment { Left, Center };
enum class BorderStyle { NoBorder, Sunken };

class DialogControl {
 public:
  enum class Kind { Image, Label, PictureBox, ComboBox, VScrollBar };
  using MouseHandler = std::function<void(int16_t button, int16_t shift, float x, float y)>;

  DialogControl(Kind kind, std::u16string name) : kind_(kind), name_(std::move(name)) {}
  virtual ~DialogControl() = default;
  DialogControl(const DialogControl&) = delete;
  DialogControl& operator=(const DialogControl&) = delete;

  Kind GetKind() const { return kind_; }
  // The control's name, with its index for members of a control array.
  const std::u16string& Name() const { return name_; }

  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The picture box that holds the control; null for a control on the form.
  DialogControl* container = nullptr;
  bool visible = true;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // A custom mouse icon; the pointer over the control becomes Custom.
  void SetMouseIcon(std::shared_ptr<const CursorImage> icon);
  MousePointer Pointer() const { return icon_ ? MousePointer::Custom : MousePointer::Default; }
  const CursorImage* MouseIcon() const { return icon_.get(); }
  const std::shared_ptr<const CursorImage>& SharedMouseIcon() const { return icon_; }

  MouseHandler MouseDown;
  MouseHandler MouseUp;
  // Input from the peer. A disabled control receives no mouse events.
  void FireMouseDown(int16_t button, int16_t shift, float x, float y);
  void FireMouseUp(int16_t button, int16_t shift, float x, float y);

  // Set by the native peer: called after every change of the control's state.
  std::function<void()> onChanged;

 protected:
  void Changed() {
    if (onChanged) onChanged();
  }
  virtual void Resized() {}

 private:
  Kind kind_;
  std::u16string name_;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool enabled_ = true;
  std::shared_ptr<const CursorImage> icon_;
};

// An image control: shows a shared picture at its top-left corner, or stretched
// over its whole area.
class ImageControl : public DialogControl {
 public:
  explicit ImageControl(std::u16string name) : DialogControl(Kind::Image, std::move(name)) {}
  bool stretch = false;
  void SetPicture(std::shared_ptr<const Surface> picture);
  const std::shared_ptr<const Surface>& Picture() const { return picture_; }

 private:
  std::shared_ptr<const Surface> picture_;
};

// A label with a transparent background: its caption lies over whatever is
// behind it. A disabled label is drawn greyed.
class LabelControl : public DialogControl {
 public:
  explicit LabelControl(std::u16string name) : DialogControl(Kind::Label, std::move(name)) {}
  DialogFont font;
  SystemColor foreColor = SystemColor::ButtonText;
  Alignment alignment = Alignment::Left;
  BorderStyle border = BorderStyle::NoBorder;
  // The peer sizes the label to its text whenever the caption changes.
  bool autoSize = false;

  void SetCaption(std::u16string caption);
  const std::u16string& Caption() const { return caption_; }

 private:
  std::u16string caption_;
};

// A picture box with a persistent image. With a border the image is the inside
// of the box (the border takes kBorderWidth pixels on every side).
class PictureBoxControl : public DialogControl {
 public:
  static constexpr int32_t kBorderWidth = 2;
  PictureBoxControl(Gdi& gdi, std::u16string name, ColorRef backColor);

  void SetBorder(BorderStyle border);
  BorderStyle Border() const { return border_; }
  // Sizes the box to its picture when one is set.
  bool autoSize = false;
  // The picture becomes the background of the persistent image.
  void SetPicture(const Surface& picture);

  HDC hDC() const { return box_.hDC(); }
  const Surface& Image() const { return box_.Image(); }
  int32_t ScaleWidth() const { return box_.ScaleWidth(); }
  int32_t ScaleHeight() const { return box_.ScaleHeight(); }
  // Shows the persistent image again after drawing into it.
  void Refresh() { Changed(); }

 protected:
  void Resized() override;

 private:
  PictureBox box_;
  BorderStyle border_ = BorderStyle::NoBorder;
};

// An editable combo box with a drop-down list.
class ComboBoxControl : public DialogControl {
 public:
  explicit ComboBoxControl(std::u16string name) : DialogControl(Kind::ComboBox, std::move(name)) {}
  DialogFont font;

  void SetText(std::u16string text);
  const std::u16string& Text() const { return text_; }
  void AddItem(std::u16string item);
  const std::vector<std::u16string>& Items() const { return items_; }
  // The user typed into the box or picked a list item; the peer shows it already.
  void TextEditedByUser(std::u16string text) { text_ = std::move(text); }
  // Where an arrow key goes in the closed list: the item after (`step` 1) or
  // before (-1) the one the text shows, staying at the ends; the first item when
  // the text is none of them. Null for an empty list.
  const std::u16string* ItemAfterArrow(int step) const;

 private:
  std::u16string text_;
  std::vector<std::u16string> items_;
};

// A vertical scroll bar. Min is the value at the top end and Max the one at the
// bottom end; either may be the larger. The upper arrow moves the value towards
// Min, the lower one towards Max, by SmallChange, never past the end.
class VScrollBarControl : public DialogControl {
 public:
  explicit VScrollBarControl(std::u16string name)
      : DialogControl(Kind::VScrollBar, std::move(name)) {}
  int16_t Min = 0;
  int16_t Max = 32767;
  int16_t SmallChange = 1;

  int16_t Value() const { return value_; }
  // False, and nothing changes, when `value` lies outside Min..Max. A new value
  // raises Change.
  bool SetValue(int16_t value);
  // Initial value, set before the form loads; raises nothing.
  void SetDesignValue(int16_t value) { value_ = value; }

  std::function<void()> Change;
  // Clicks on the arrows, from the peer.
  void FireArrowUp();
  void FireArrowDown();

 private:
  void StepTowards(int16_t end);
  int16_t value_ = 0;
};

}  // namespace platform
