/*
 * Maps a dialog face to an FLTK font number, registering the face on first use and answering later
 * requests from a static map.
 */
#include "platform/x11/dialog/x11_dialog_font.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <map>
#include <string>

#include "platform/text/ansi_text.h"

namespace platform::x11 {

namespace {

// FcFontList lists real matches and offers no substitute, unlike FcFontMatch, so an empty set
// means the family is missing.
bool FamilyInstalled(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

Fl_Font DialogFltkFont(const DialogFont& font) {
  static std::map<std::u16string, Fl_Font> numbers;
  if (auto it = numbers.find(font.face); it != numbers.end()) return it->second;
  const std::string wanted = ToUtf8(font.face);
  const std::string family = FamilyInstalled(wanted) ? wanted : kFallbackFamily;
  // Numbers count up from FL_FREE_FONT: the first face gets +0, the second +1.
  const Fl_Font number = static_cast<Fl_Font>(FL_FREE_FONT + numbers.size());
  // FLTK keeps the name; the leading blank asks for the regular style.
  static std::map<Fl_Font, std::string> names;
  // Map nodes stay put as others are added, so the pointer given to FLTK stays valid.
  names[number] = " " + family;
  Fl::set_font(number, names[number].c_str());
  numbers[font.face] = number;
  return number;
}

}  // namespace platform::x11
