// A loaded dialog taken to a monitor of another resolution looks as if it had
// been loaded there, and coming back gives the dialog it started as.
#include "platform/dialog/dialog_rescale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "settings_dialog/show_settings_dialog.h"
#include "test_program.h"

namespace {

using platform::DialogControl;
using platform::DialogForm;

// What a control shows: its place, its picture, its pointer and the size of its image.
struct Shown {
  platform::Rect bounds;
  const platform::Surface* picture = nullptr;
  // Copies of the pixels, so that the look can still be compared after the dialog they came from
  // is gone.
  std::vector<uint32_t> pixels;
  const platform::CursorImage* icon = nullptr;
  std::vector<uint32_t> iconPixels;
  platform::Point hotSpot;
  int32_t imageWidth = 0, imageHeight = 0;
};

// Entries are keyed by control name, so two controls of one name would fall into one entry.
std::map<std::u16string, Shown> WhatIsShown(const DialogForm& form) {
  std::map<std::u16string, Shown> shown;
  for (const DialogControl* control : form.controls) {
    Shown& s = shown[control->Name()];
    s.bounds = {control->Left(), control->Top(), control->Width(), control->Height()};
    if (const auto* image = dynamic_cast<const platform::ImageControl*>(control); image && image->Picture()) {
      s.picture = image->Picture().get();
      s.pixels.assign(s.picture->pixels().begin(), s.picture->pixels().end());
    }
    // The assignment is meant: a control without a pointer of its own keeps a null icon and no
    // icon pixels.
    if ((s.icon = control->MouseIcon())) {
      s.iconPixels.assign(s.icon->image.pixels().begin(), s.icon->image.pixels().end());
      s.hotSpot = s.icon->hotSpot;
    }
    if (const auto* box = dynamic_cast<const platform::PictureBoxControl*>(control)) {
      s.imageWidth = box->ScaleWidth();
      s.imageHeight = box->ScaleHeight();
    }
  }
  return shown;
}

// The dialog loaded at `twipsPerPixel`, and `act` run on it while it is shown.
void WithDialog(float twipsPerPixel, const std::function<void(DialogForm&)>& act) {
  // The program lives only for this call, so addresses that `act` stores must not be followed
  // after it returns.
  TestProgram p;
  // Set before the dialog is shown, because the layout and the pictures are made for this
  // resolution while it loads.
  p.ui.twipsPerPixelX = p.ui.twipsPerPixelY = twipsPerPixel;
  p.dialogs.onShowModal = act;
  settings_dialog::ShowSettingsDialogModal(p.sys);
}

// Equal sizes together with each wanted name being found mean that both sides have the same names;
// `at` throws for a missing one. The addresses are left out, as the two sides may come from
// different dialogs.
void ExpectSameLook(const std::map<std::u16string, Shown>& got, const std::map<std::u16string, Shown>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, w] : want) {
    SCOPED_TRACE(platform::ToUtf8(name));
    const Shown& g = got.at(name);
    EXPECT_EQ(g.bounds, w.bounds);
    EXPECT_EQ(g.pixels, w.pixels);
    EXPECT_EQ(g.iconPixels, w.iconPixels);
    EXPECT_EQ(g.hotSpot, w.hotSpot);
    EXPECT_EQ(g.imageWidth, w.imageWidth);
    EXPECT_EQ(g.imageHeight, w.imageHeight);
  }
}

TEST(DialogRescale, ADialogTakenToAnotherResolutionLooksAsIfLoadedThere) {
  // With 1440 twips to the inch, 15 twips per pixel is 96 dpi, and these are 144, 120, 192 and 72
  // dpi. The last one makes the dialog shrink.
  for (const float to : {10.0f, 12.0f, 7.5f, 20.0f}) {
    SCOPED_TRACE(to);
    std::map<std::u16string, Shown> loadedThere;
    WithDialog(to, [&](DialogForm& form) { loadedThere = WhatIsShown(form); });
    WithDialog(15, [&](DialogForm& form) {
      platform::DialogRescale rescale;
      rescale.Apply(form, 15, 15, to, to);
      ExpectSameLook(WhatIsShown(form), loadedThere);
    });
  }
}

// Where the tile's size grows exactly (150 % and 200 %); elsewhere the loaded
// tile's rounded size samples it a little differently.
TEST(DialogRescale, TheTiledPanelShowsTheTilePatternOfTheNewResolution) {
  for (const float to : {10.0f, 7.5f}) {
    SCOPED_TRACE(to);
    platform::Surface there;
    WithDialog(to, [&](DialogForm& form) {
      there = dynamic_cast<platform::PictureBoxControl&>(*form.Find(u"Pic_B")).Image();
    });
    WithDialog(15, [&](DialogForm& form) {
      auto& panel = dynamic_cast<platform::PictureBoxControl&>(*form.Find(u"Pic_B"));
      // The border keeps its width, so the inside is not quite the old one grown:
      // what the old inside covers is compared.
      const int32_t coverX = static_cast<int32_t>(panel.ScaleWidth() * 15 / to);
      // Taken before Apply, which changes the panel's size. For example, 225 old rows at 10 twips
      // per pixel cover 225 * 15 / 10 = 337 whole rows.
      const int32_t coverY = static_cast<int32_t>(panel.ScaleHeight() * 15 / to);
      platform::DialogRescale rescale;
      rescale.Apply(form, 15, 15, to, to);
      ASSERT_EQ(panel.ScaleWidth(), there.width());
      ASSERT_EQ(panel.ScaleHeight(), there.height());
      int32_t differing = 0;
      // The smaller of the two sizes keeps every read inside both images.
      for (int32_t y = 0; y < std::min(coverY, there.height()); ++y)
        for (int32_t x = 0; x < std::min(coverX, there.width()); ++x)
          differing += panel.Image().pixel(x, y) != there.pixel(x, y);
      EXPECT_EQ(differing, 0);
    });
  }
}

TEST(DialogRescale, ComingBackGivesTheFirstLayoutAndTheFirstPictures) {
  WithDialog(15, [&](DialogForm& form) {
    const std::map<std::u16string, Shown> first = WhatIsShown(form);
    platform::DialogRescale rescale;
    // Each step starts from the resolution the last one ended at, and one DialogRescale serves
    // them all. Scaling each rounded result again would drift: with halves rounded to even, a
    // length of 95 would go through 142, 118 and 189 and come back as 94.
    rescale.Apply(form, 15, 15, 10, 10);
    rescale.Apply(form, 10, 10, 12, 12);
    rescale.Apply(form, 12, 12, 7.5f, 7.5f);
    rescale.Apply(form, 7.5f, 7.5f, 15, 15);
    const std::map<std::u16string, Shown> back = WhatIsShown(form);
    ExpectSameLook(back, first);
    for (const auto& [name, shown] : first) {
      // Equal pixels are not enough here: the very first picture and icon objects must be shown
      // again. Both snapshots come from the same open dialog, so their addresses can be compared.
      EXPECT_EQ(back.at(name).picture, shown.picture) << platform::ToUtf8(name);
      EXPECT_EQ(back.at(name).icon, shown.icon) << platform::ToUtf8(name);
    }
  });
}

TEST(DialogRescale, TheTemplatesAndTheControlsThatShowThemShareOnePicture) {
  WithDialog(15, [&](DialogForm& form) {
    platform::DialogRescale rescale;
    rescale.Apply(form, 15, 15, 10, 10);
    const auto picture = [&form](std::u16string_view name) {
      // The reference cast throws if the named control is not an ImageControl, so a wrong name
      // type cannot pass as a null picture.
      return dynamic_cast<platform::ImageControl&>(*form.Find(name)).Picture().get();
    };
    // Equal addresses show that a picture shared before the rescale is still shared after it,
    // instead of being scaled once per control.
    EXPECT_EQ(picture(u"Img_Button(1)"), picture(u"Img_Off"));
    EXPECT_EQ(picture(u"Img_BGM(0)"), picture(u"Img_Opt_on"));
    EXPECT_EQ(picture(u"Img_BGM(1)"), picture(u"Img_Opt_off"));
  });
}

}  // namespace
