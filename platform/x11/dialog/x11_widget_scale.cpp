/*
 * Grows a finished layout in place: each widget's place is noted first, then the window is
 * resized, and each widget is set from its noted place along with its text sizes. The noting has
 * to come first, because resizing the window makes FLTK move and stretch its children. At the end
 * the groups forget the sizes they remembered, so that a later resize starts from the scaled
 * layout.
 */
#include "platform/x11/dialog/x11_widget_scale.h"

#include <FL/Fl_Browser_.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Menu_.H>

#include <vector>

#include "platform/dialog/dialog_scale.h"

namespace platform::x11 {

namespace {

struct Place {
  Fl_Widget* widget;
  int x, y, w, h;
};

// Every widget inside `group`, with its place in window coordinates.
void Collect(Fl_Group& group, std::vector<Place>& places) {
  for (int i = 0; i < group.children(); ++i) {
    Fl_Widget* child = group.child(i);
    places.push_back({child, child->x(), child->y(), child->w(), child->h()});
    // A nested window is noted but not entered, since its children are placed relative to it and
    // not to the outer window.
    if (Fl_Group* inner = child->as_group(); inner && !child->as_window()) Collect(*inner, places);
  }
}

Fl_Fontsize Scaled(Fl_Fontsize size, float twipsPerPixel) {
  return static_cast<Fl_Fontsize>(ScaledLength(size, twipsPerPixel));
}

// The text size setters are not virtual, so the concrete kind is found first; Fl_File_Browser
// derives from Fl_Browser_ and must be tested before it.
void ScaleTexts(Fl_Widget& widget, float twipsPerPixel) {
  widget.labelsize(Scaled(widget.labelsize(), twipsPerPixel));
  // The file list's own size also sets its icons' size.
  if (auto* files = dynamic_cast<Fl_File_Browser*>(&widget))
    files->textsize(Scaled(files->textsize(), twipsPerPixel));
  else if (auto* browser = dynamic_cast<Fl_Browser_*>(&widget))
    browser->textsize(Scaled(browser->textsize(), twipsPerPixel));
  else if (auto* input = dynamic_cast<Fl_Input_*>(&widget))
    input->textsize(Scaled(input->textsize(), twipsPerPixel));
  else if (auto* menu = dynamic_cast<Fl_Menu_*>(&widget))
    menu->textsize(Scaled(menu->textsize(), twipsPerPixel));
}

void ResetSizes(Fl_Group& group) {
  group.init_sizes();
  for (int i = 0; i < group.children(); ++i)
    if (Fl_Group* inner = group.child(i)->as_group(); inner && !inner->as_window()) ResetSizes(*inner);
}

}  // namespace

void ScaleWidgets(Fl_Window& window, float twipsPerPixel) {
  if (ScaledLength(window.w(), twipsPerPixel) == window.w()) return;
  std::vector<Place> places;
  Collect(window, places);
  // Edges are scaled, not sizes, so that neighbours stay flush.
  const auto edge = [twipsPerPixel](int v) { return ScaledLength(v, twipsPerPixel); };
  window.size(edge(window.w()), edge(window.h()));
  for (const Place& p : places) {
    // The widget alone: a group's children get their own places.
    p.widget->Fl_Widget::resize(edge(p.x), edge(p.y), edge(p.x + p.w) - edge(p.x), edge(p.y + p.h) - edge(p.y));
    ScaleTexts(*p.widget, twipsPerPixel);
  }
  ResetSizes(window);
}

}  // namespace platform::x11
