/*
 * Builds the FLTK widgets that stand for the dialog's controls and keeps the two in step. MakePeer
 * picks a widget class by the control's kind, and Make ties the control's onChanged to the
 * widget's Sync, which brings the control's state over and uses Follow for place, visibility and
 * redraw. User input goes the other way, through the control's Fire calls or TextEditedByUser.
 * Peers hold references to their control and the session, so both must outlive them.
 */
#include "platform/x11/dialog/x11_dialog_peers.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_drawing.h"
#include "platform/dialog/dialog_scale.h"
#include "platform/x11/dialog/x11_dialog_font.h"

namespace platform::x11 {

namespace {

// Mouse buttons as the logic numbers them: 1 left, 2 right, 4 middle.
int16_t EventButton() {
  switch (Fl::event_button()) {
    case FL_RIGHT_MOUSE: return 2;
    case FL_MIDDLE_MOUSE: return 4;
    default: return 1;
  }
}
// The bits add up: Shift with Alt gives 1 | 4 = 5.
int16_t EventShift() {
  return static_cast<int16_t>((Fl::event_state(FL_SHIFT) ? 1 : 0) | (Fl::event_state(FL_CTRL) ? 2 : 0) |
                              (Fl::event_state(FL_ALT) ? 4 : 0));
}

Fl_Color Colour(uint32_t pixel) {
  return fl_rgb_color(static_cast<uchar>(pixel >> 16), static_cast<uchar>(pixel >> 8),
                      static_cast<uchar>(pixel));
}

// Rect's right and bottom are x + w and y + h. A line whose two y values agree is drawn as
// horizontal, the others as vertical.
void DrawSunkenEdge(int x, int y, int w, int h) {
  for (const EdgeLine& line : SunkenEdge(Rect{x, y, x + w, y + h})) {
    fl_color(Colour(line.pixel));
    if (line.y1 == line.y2)
      fl_xyline(line.x1, line.y1, line.x2);
    else
      fl_yxline(line.x1, line.y1, line.y2);
  }
}

// Mouse handling shared by the windowless controls: a press on an enabled
// control with mouse handlers holds the mouse until the release, wherever the
// pointer goes.
int HandleMouse(DialogControl& control, Fl_Widget& widget, int event) {
  // Returning 0 lets FLTK offer the press to a widget behind this one; the disabled case below
  // does the same.
  if (!control.MouseDown && !control.MouseUp) return 0;
  // Positions count from the widget's corner and can leave its area during a hold: with the widget
  // at x 100, a release at 95 reports -5.
  const float x = static_cast<float>(Fl::event_x() - widget.x());
  const float y = static_cast<float>(Fl::event_y() - widget.y());
  switch (event) {
    case FL_PUSH:
      if (!control.Enabled()) return 0;
      control.FireMouseDown(EventButton(), EventShift(), x, y);
      return 1;
    case FL_DRAG:
      return 1;
    case FL_RELEASE:
      control.FireMouseUp(EventButton(), EventShift(), x, y);
      return 1;
    default:
      return 0;
  }
}

// What every peer does on a change: take the control's place and redraw the
// area, since windowless controls show what lies behind them.
void Follow(Fl_Widget& widget, const DialogControl& control, const DialogSession& session) {
  const Rect r = session.PeerBounds(control);
  widget.damage_resize(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (control.visible) widget.show(); else widget.hide();
  if (session.window) session.window->redraw();
}

class ImagePeer : public Fl_Widget {
 public:
  ImagePeer(ImageControl& control, DialogSession& session)
      : Fl_Widget(0, 0, 1, 1), control_(control), session_(session) {
    box(FL_NO_BOX);
  }
  void Sync() { Follow(*this, control_, session_); }
  void draw() override {
    // A stretched picture is requested at the peer's present size, so a new size makes a new entry
    // in the image cache.
    Fl_RGB_Image* image = control_.stretch ? session_.images.Picture(control_.Picture(), w(), h())
                                           : session_.images.Picture(control_.Picture());
    if (image) image->draw(x(), y(), w(), h(), 0, 0);
  }
  int handle(int event) override { return HandleMouse(control_, *this, event); }

 private:
  ImageControl& control_;
  DialogSession& session_;
};

class LabelPeer : public Fl_Widget {
 public:
  LabelPeer(LabelControl& control, DialogSession& session)
      : Fl_Widget(0, 0, 1, 1), control_(control), session_(session) {
    box(FL_NO_BOX);
  }
  // An autosized label first takes the size of its caption. If that differs from the control's
  // size, SetBounds leads to a nested Sync, which finds the sizes equal and calls Follow; the
  // outer call therefore returns without doing so.
  void Sync() {
    if (control_.autoSize) {
      SelectFont();
      int w = 0, h = 0;
      const std::string text = ToUtf8(control_.Caption());
      // The font must be selected before measuring. A width of 0 on entry means no wrapping, and
      // the last argument 0 makes an @ in the caption count as plain text, as the drawing below
      // treats it.
      fl_measure(text.c_str(), w, h, 0);
      if (w != control_.Width() || h != control_.Height()) {
        control_.SetBounds(control_.Left(), control_.Top(), w, h);  // comes back here
        return;
      }
    }
    Follow(*this, control_, session_);
  }
  void draw() override {
    const bool sunken = control_.border == BorderStyle::Sunken;
    const Rect area = LabelTextArea(control_, Rect{x(), y(), x() + w(), y() + h()});
    if (sunken) {
      DrawSunkenEdge(x(), y(), w(), h());
      fl_push_clip(area.left, area.top, area.right - area.left, area.bottom - area.top);
    }
    SelectFont();
    CaptionPen pen;
    pen.measure = [](std::u16string_view text) { return static_cast<int32_t>(fl_width(ToUtf8(text).c_str())); };
    pen.lineHeight = fl_height();
    pen.draw = [this](const std::u16string& text, int32_t x, int32_t top, int32_t width, CaptionInk ink) {
      const std::string line = ToUtf8(text);
      // fl_draw takes the baseline, while the pen is given the top of the line: top 10, height 16
      // and descent 3 give baseline 23.
      const int baseline = top + fl_height() - fl_descent();
      fl_color(Colour(ink == CaptionInk::Text           ? kCaptionTextPixel
                      : ink == CaptionInk::GreyedShadow ? kGreyedShadowPixel
                                                        : kGreyedTextPixel));
      fl_draw(line.c_str(), x, baseline);
      // The line runs one pixel below the baseline and includes both ends: x 5 and width 10 cover
      // 5 to 14. The shadow pass of greyed text gets none.
      if (control_.font.underline && ink != CaptionInk::GreyedShadow) fl_xyline(x, baseline + 1, x + width - 1);
    };
    DrawCaptionLines(control_, area, pen);
    if (sunken) fl_pop_clip();
  }
  int handle(int event) override { return HandleMouse(control_, *this, event); }

 private:
  void SelectFont() const {
    fl_font(DialogFltkFont(control_.font), FontPixelHeight(control_.font, session_.TwipsPerPixelY()));
  }
  LabelControl& control_;
  DialogSession& session_;
};

class PicturePeer : public Fl_Group {
 public:
  PicturePeer(PictureBoxControl& control, DialogSession& session)
      : Fl_Group(0, 0, 1, 1), control_(control), session_(session) {
    box(FL_NO_BOX);
    // Without a resizable child, FLTK keeps the children's sizes when the group is resized.
    resizable(nullptr);
    // Fl_Group's constructor makes the new group current; without end() widgets created later
    // would be added to it.
    end();
  }
  void Sync() {
    // The FLTK image points into bytes_, so replacing the bytes means making a new image too. An
    // empty surface leaves no image, and draw skips it.
    bytes_ = RgbBytes(control_.Image());
    image_.reset();
    if (!control_.Image().empty())
      image_ = std::make_unique<Fl_RGB_Image>(bytes_.data(), control_.Image().width(),
                                              control_.Image().height(), 3);
    Follow(*this, control_, session_);
  }
  void draw() override {
    // When only a child asks to be drawn (the combo box's caret or text), the
    // picture stays as it is: painting it would cover the other children,
    // which are not drawn again.
    if (damage() & ~FL_DAMAGE_CHILD) {
      const int inset = control_.Border() == BorderStyle::NoBorder ? 0 : PictureBoxControl::kBorderWidth;
      if (inset) DrawSunkenEdge(x(), y(), w(), h());
      // The picture starts inside the border and is cut to the space left between its edges.
      if (image_) image_->draw(x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset, 0, 0);
    }
    draw_children();
  }

 private:
  PictureBoxControl& control_;
  DialogSession& session_;
  std::vector<unsigned char> bytes_;
  std::unique_ptr<Fl_RGB_Image> image_;
};

// A raised button face with a black arrow, as on scroll bars; the arrow grows
// with the screen's resolution.
void DrawArrowButton(int x, int y, int w, int h, bool up, bool pressed, float twipsPerPixel) {
  fl_draw_box(pressed ? FL_THIN_DOWN_BOX : FL_UP_BOX, x, y, w, h, Colour(kButtonFacePixel));
  const int shift = pressed ? 1 : 0;
  // A pressed arrow moves one pixel right and down: x 100 and width 13 put its centre at 106, or
  // 107 when pressed.
  const int cx = x + w / 2 + shift, cy = y + h / 2 + shift;
  const int half = ScaledLength(4, twipsPerPixel), rise = ScaledLength(2, twipsPerPixel);
  fl_color(FL_BLACK);
  if (up)
    fl_polygon(cx - half, cy + rise, cx + half, cy + rise, cx, cy - rise);
  else
    fl_polygon(cx - half, cy - rise, cx + half, cy - rise, cx, cy + rise);
}

// The combo box's drop-down button, narrower than the toolkit's, so that the
// edit field is as wide as the control allows.
constexpr int kDropButtonWidthPx = 13;

// An editable text field with a drop-down list. Typing, picking and arrow keys are three separate
// paths that end in the control's TextEditedByUser.
class ComboPeer : public Fl_Input_Choice {
 public:
  ComboPeer(ComboBoxControl& control, DialogSession& session)
      : Fl_Input_Choice(0, 0, 1, 1), control_(control), session_(session) {

    // Reports edits as they are typed instead of waiting for Enter or the loss of focus.
    input()->when(FL_WHEN_CHANGED);
    // One stop for Tab: the text field.
    menubutton()->clear_visible_focus();
    // FLTK has one dispatch function for the whole program, so Dispatch is static and finds the
    // combo box through the focus. Setting another one would replace it.
    Fl::event_dispatch(Dispatch);
    callback([](Fl_Widget*, void* self) { static_cast<ComboPeer*>(self)->Edited(); }, this);
    // This takes the place of the toolkit's own menu callback, so Picked has to put the text into
    // the field itself.
    menubutton()->callback([](Fl_Widget*, void* self) { static_cast<ComboPeer*>(self)->Picked(); },
                           this);
  }
  // The up and down arrows step through the list, as in a closed drop-down
  // list. The text field would take them as its own, so they are taken before
  // it sees them.
  static int Dispatch(int event, Fl_Window* window) {
    const bool arrow = event == FL_KEYBOARD && (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down);
    // The focus lies on the inner text field, whose parent is the combo box. An inactive one does
    // not take the arrow.
    if (auto* combo = arrow && Fl::focus() ? dynamic_cast<ComboPeer*>(Fl::focus()->parent()) : nullptr;
        combo && combo->active_r()) {
      combo->Step(Fl::event_key() == FL_Down ? 1 : -1);
      return 1;
    }
    // handle_ skips the dispatch function; Fl::handle would call back into Dispatch.
    return Fl::handle_(event, window);
  }
  void resize(int x, int y, int w, int h) override {
    // The base class places the children with its own button width, so it must run before they are
    // placed again here. With a width of 100, a box taking 2 on each side and a button of 13, the
    // field is 83 wide and the button starts at x + 85. A button is cut to the inner width, so the
    // field's width cannot go negative.
    Fl_Input_Choice::resize(x, y, w, h);
    const int dx = Fl::box_dx(box()), dy = Fl::box_dy(box());
    const int inner = std::max(0, w - Fl::box_dw(box())), innerH = std::max(0, h - Fl::box_dh(box()));
    const int button = std::min(ScaledLength(kDropButtonWidthPx, session_.TwipsPerPixelX()), inner);
    input()->resize(x + dx, y + dy, inner - button, innerH);
    menubutton()->resize(x + dx + inner - button, y + dy, button, innerH);
  }
  void Sync() {
    const Fl_Font font = DialogFltkFont(control_.font);
    const int size = FontPixelHeight(control_.font, session_.TwipsPerPixelY());
    textfont(font);
    textsize(size);
    menubutton()->textfont(font);
    menubutton()->textsize(size);
    const std::string text = ToUtf8(control_.Text());
    // Setting the value moves the caret to the end, so text that already matches is left alone;
    // otherwise a Sync during typing in the middle of a word would displace the caret.
    if (text != input()->value()) value(text.c_str());
    // A filled menu's size() counts its terminating entry, hence the minus one.
    if (menubutton()->size() - 1 != static_cast<int>(control_.Items().size())) {
      menubutton()->clear();
      // A menu item needs a label; the empty item shows a blank.
      for (const std::u16string& item : control_.Items())
        menubutton()->add(item.empty() ? " " : ToUtf8(item).c_str(), 0, nullptr, nullptr, 0);
    }
    if (control_.Enabled()) activate(); else deactivate();
    Follow(*this, control_, session_);
  }

 private:
  void Edited() { control_.TextEditedByUser(FromUtf8(input()->value())); }
  // Setting the field's value from code runs no callback, so the control is told explicitly. A
  // null item means there is nothing to step to.
  void Step(int step) {
    const std::u16string* item = control_.ItemAfterArrow(step);
    if (!item) return;
    const std::u16string chosen = *item;
    value(ToUtf8(chosen).c_str());
    input()->position(input()->size());
    control_.TextEditedByUser(chosen);
  }
  void Picked() {
    const int index = menubutton()->value();
    // The menu's index is about to be used on the control's list, so it is checked against that
    // list.
    if (index < 0 || index >= static_cast<int>(control_.Items().size())) return;
    const std::u16string& item = control_.Items()[static_cast<size_t>(index)];
    value(ToUtf8(item).c_str());
    control_.TextEditedByUser(item);
  }
  ComboBoxControl& control_;
  DialogSession& session_;
};

// A scroll bar with room for its two arrows only. A held arrow repeats.
class ScrollArrowsPeer : public Fl_Widget {
 public:
  ScrollArrowsPeer(VScrollBarControl& control, DialogSession& session)
      : Fl_Widget(0, 0, 1, 1), control_(control), session_(session) {}
  // A pending timeout holds a bare pointer to this peer and must not fire after it is gone.
  ~ScrollArrowsPeer() override { Fl::remove_timeout(Repeat, this); }
  void Sync() { Follow(*this, control_, session_); }
  void draw() override {
    // The lower button takes the odd pixel: height 15 splits into 7 and 8. The press test in
    // handle uses the same split.
    const int upper = h() / 2;
    DrawArrowButton(x(), y(), w(), upper, true, pressed_ == 1, session_.TwipsPerPixelY());
    DrawArrowButton(x(), y() + upper, w(), h() - upper, false, pressed_ == 2, session_.TwipsPerPixelY());
    if (Fl::focus() == this) draw_focus(FL_UP_BOX, x(), y(), w(), h());
  }
  int handle(int event) override {
    switch (event) {
      // It takes the keyboard from Tab or a click, not when the window opens:
      // the up and down arrows then act as its arrow buttons.
      case FL_FOCUS:
        redraw();
        return control_.Enabled() && (Fl::event() == FL_KEYBOARD || Fl::event() == FL_PUSH) ? 1 : 0;
      case FL_UNFOCUS:
        redraw();
        return 1;
      case FL_KEYBOARD:
        if (!control_.Enabled()) return 0;
        if (Fl::event_key() == FL_Up) control_.FireArrowUp();
        else if (Fl::event_key() == FL_Down) control_.FireArrowDown();
        else return 0;
        return 1;
      case FL_PUSH:
        if (!control_.Enabled()) return 0;
        // take_focus sends FL_FOCUS while Fl::event() is still FL_PUSH, which is what the FL_FOCUS
        // case accepts.
        if (Fl::focus() != this) take_focus();
        pressed_ = Fl::event_y() < y() + h() / 2 ? 1 : 2;
        redraw();
        // The first step comes at once, the second after 0.4 seconds, and further ones every 0.05
        // seconds until the release.
        Step();
        Fl::add_timeout(0.4, Repeat, this);
        return 1;
      case FL_DRAG:
        return 1;
      case FL_RELEASE:
        pressed_ = 0;
        Fl::remove_timeout(Repeat, this);
        redraw();
        return 1;
      default:
        return 0;
    }
  }

 private:
  static void Repeat(void* self) {
    auto* peer = static_cast<ScrollArrowsPeer*>(self);
    if (!peer->pressed_) return;
    peer->Step();
    // repeat_timeout counts from when the last timeout was due, which keeps the pace even.
    Fl::repeat_timeout(0.05, Repeat, self);
  }
  // Anything but 1 counts as the lower arrow, so this may run only while a button is pressed.
  void Step() { pressed_ == 1 ? control_.FireArrowUp() : control_.FireArrowDown(); }
  VScrollBarControl& control_;
  DialogSession& session_;
  int pressed_ = 0;  // 1 upper arrow, 2 lower arrow
};

// The cast is unchecked, so Control must be the class that belongs to the control's kind.
template <class Peer, class Control>
Fl_Widget* Make(DialogControl& control, DialogSession& session) {
  auto* peer = new Peer(static_cast<Control&>(control), session);
  // The hook is set before the first Sync because an autosized label may change its bounds there
  // and relies on onChanged to call Sync again. It holds a bare pointer, so the control must not
  // report changes once the peer is deleted.
  control.onChanged = [peer] { peer->Sync(); };
  peer->Sync();
  return peer;
}

}  // namespace

Fl_Widget* MakePeer(DialogControl& control, DialogSession& session) {
  switch (control.GetKind()) {
    case DialogControl::Kind::Image: return Make<ImagePeer, ImageControl>(control, session);
    case DialogControl::Kind::Label: return Make<LabelPeer, LabelControl>(control, session);
    case DialogControl::Kind::PictureBox: return Make<PicturePeer, PictureBoxControl>(control, session);
    case DialogControl::Kind::ComboBox: return Make<ComboPeer, ComboBoxControl>(control, session);
    case DialogControl::Kind::VScrollBar: return Make<ScrollArrowsPeer, VScrollBarControl>(control, session);
  }
  // Null means that no peer class matches the kind.
  return nullptr;
}

}  // namespace platform::x11
