// What every dialog backend shares: the font's pixel size, the caption lines,
// the windowless controls painted into a client image, where a press goes and
// which pointer shows. Checked on the real settings dialog and small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/dialog/dialog_drawing.h"
#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_mouse.h"
#include "platform/dialog/dialog_open_file.h"
#include "settings_dialog/show_settings_dialog.h"
#include "settings_dialog/zolen_p.h"
#include "test_program.h"

namespace {

using platform::DialogControl;
using platform::DialogForm;
using platform::ImageControl;
using platform::LabelControl;
using platform::MousePointer;
using platform::Rect;
using platform::Surface;

TEST(DialogModel, FontHeightFollowsTheScreensResolution) {
  struct Case {
    float twipsPerPixel;
    int32_t pixels;
  } cases[] = {{15, 13}, {14.4f, 13}, {12, 16}, {10, 19}, {7.5f, 26}};
  platform::DialogFont font;  // 9.75 point
  for (const Case& c : cases) EXPECT_EQ(platform::FontPixelHeight(font, c.twipsPerPixel), c.pixels) << c.twipsPerPixel;
}

TEST(DialogModel, BorderedCaptionsWrapBetweenAnyCharacters) {
  auto tenEach = [](std::u16string_view text) { return static_cast<int32_t>(text.size() * 10); };
  struct Case {
    std::u16string caption;
    bool border;
    int32_t width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"/music/曲.mp3", false, 30, {u"/music/曲.mp3"}},
      {u"/music/曲.mp3", true, 40, {u"/mus", u"ic/曲", u".mp3"}},
      {u"abc", true, 5, {u"a", u"b", u"c"}},       // a line holds one character at least
      {u"a\U0001F3B5b", true, 30, {u"a\U0001F3B5", u"b"}},  // a surrogate pair stays whole
      {u"", true, 40, {u""}},
  };
  for (const Case& c : cases) {
    LabelControl label(u"l");
    label.border = c.border ? platform::BorderStyle::Sunken : platform::BorderStyle::NoBorder;
    label.SetCaption(c.caption);
    EXPECT_EQ(platform::LabelLines(label, c.width, tenEach), c.lines);
  }
}

// One call of a pen's draw: line, left, top, width, ink.
using Stroke = std::tuple<std::u16string, int32_t, int32_t, int32_t, platform::CaptionInk>;

TEST(DialogModel, CaptionLinesAreAlignedAndAGreyedOneDrawsItsShadowFirst) {
  using Ink = platform::CaptionInk;
  struct Case {
    bool enabled;
    platform::Alignment alignment;
    std::vector<Stroke> strokes;
  } cases[] = {
      {true, platform::Alignment::Left, {{u"abcd", 12, 22, 40, Ink::Text}, {u"ef", 12, 38, 20, Ink::Text}}},
      {true, platform::Alignment::Center, {{u"abcd", 12, 22, 40, Ink::Text}, {u"ef", 22, 38, 20, Ink::Text}}},
      {false, platform::Alignment::Left,
       {{u"abcd", 13, 23, 40, Ink::GreyedShadow}, {u"abcd", 12, 22, 40, Ink::Greyed},
        {u"ef", 13, 39, 20, Ink::GreyedShadow}, {u"ef", 12, 38, 20, Ink::Greyed}}},
  };
  for (const Case& c : cases) {
    LabelControl label(u"l");
    label.border = platform::BorderStyle::Sunken;
    label.alignment = c.alignment;
    label.SetCaption(u"abcdef");
    label.SetEnabled(c.enabled);
    std::vector<Stroke> strokes;
    platform::CaptionPen pen;
    pen.measure = [](std::u16string_view text) { return static_cast<int32_t>(text.size() * 10); };
    pen.lineHeight = 16;
    pen.draw = [&](const std::u16string& line, int32_t x, int32_t top, int32_t width, Ink ink) {
      strokes.emplace_back(line, x, top, width, ink);
    };
    platform::DrawCaptionLines(label, Rect{12, 22, 52, 60}, pen);
    EXPECT_EQ(strokes, c.strokes) << c.enabled;
  }
}

class OpenDialog : public testing::Test {
 protected:
  // Runs `act` while the settings dialog is shown; true when the program ended.
  bool Run(const std::function<void(DialogForm&)>& act) {
    p.dialogs.onShowModal = act;
    try {
      settings_dialog::ShowSettingsDialogModal(p.sys);
    } catch (const platform::fake::ProgramEnded&) {
      return true;
    }
    return false;
  }
  // A point of a control's area in client coordinates.
  static platform::Point Centre(const DialogForm& form, std::u16string_view name) {
    const Rect r = form.ClientBounds(*form.Find(name));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  TestProgram p;
};

// Every pixel of `picture` at (x, y) of `image`.
void ExpectPictureAt(const Surface& image, const Surface& picture, int32_t x, int32_t y) {
  for (int32_t j = 0; j < picture.height(); ++j)
    for (int32_t i = 0; i < picture.width(); ++i)
      ASSERT_EQ(image.pixel(x + i, y + j), picture.pixel(i, j)) << x + i << "," << y + j;
}

TEST_F(OpenDialog, PaintsPicturesEdgesAndTileAndLeavesCaptionsToTheBackend) {
  Sound_02::BgmKind = 2;
  Zolen_B::Density = 6;
  Run([&](DialogForm& form) {
    Surface client(425, 229, 0x123456);
    std::vector<std::u16string> captions;
    Rect fileArea, fileClip;
    platform::PaintWindowlessControls(form, client, [&](const LabelControl& label, const Rect& area, const Rect& clip) {
      captions.push_back(label.Caption());
      if (label.Name() == u"lbl_Fname") fileArea = area, fileClip = clip;
    });
    // The panel's sunken border, then its tiled inside.
    EXPECT_EQ(client.pixel(0, 0), 0x808080u);
    EXPECT_EQ(client.pixel(1, 1), 0x404040u);
    EXPECT_EQ(client.pixel(424, 228), 0xFFFFFFu);
    EXPECT_EQ(client.pixel(423, 227), platform::kButtonFacePixel);
    const auto& tile = p.dialogs.ControlAs<platform::PictureBoxControl>(u"Pic_Mbl").Image();
    EXPECT_EQ(client.pixel(2 + 300, 2 + 150), tile.pixel(300, 150 % 20));

    const auto picture = [&](std::u16string_view name) { return *p.dialogs.ControlAs<ImageControl>(name).Picture(); };
    ExpectPictureAt(client, picture(u"Img_Opt_on"), 2 + 24, 2 + 96);   // the file source's mark is set
    ExpectPictureAt(client, picture(u"Img_Opt_off"), 2 + 24, 2 + 56);
    ExpectPictureAt(client, picture(u"Img_Off"), 2 + 212, 2 + 188);
    ExpectPictureAt(client, picture(u"Img_HH"), 2 + 268, 2 + 24);
    // The frame lbl(0) is an edge around the upper area.
    EXPECT_EQ(client.pixel(2 + 12, 2 + 12), 0x808080u);

    // Captions in their turn, back to front; the file name inside its border.
    EXPECT_EQ(captions.front(), u"BGM");
    EXPECT_EQ(captions.back(), settings_dialog::kAuthorAddress);
    EXPECT_EQ(captions.size(), 13u);  // every label but the empty frame and file name
    EXPECT_EQ(fileArea, Rect{});

    p.dialogs.ControlAs<LabelControl>(u"lbl_Fname").SetCaption(u"/a.mp3");
    platform::PaintWindowlessControls(form, client, [&](const LabelControl& label, const Rect& area, const Rect& clip) {
      if (label.Name() == u"lbl_Fname") fileArea = area, fileClip = clip;
    });
    EXPECT_EQ(fileArea, (Rect{2 + 140 + 2, 2 + 112 + 2, 2 + 140 + 257 - 2, 2 + 112 + 33 - 2}));
    EXPECT_EQ(fileClip, fileArea);
  });
}

TEST_F(OpenDialog, AWindowLargerThanThePanelShowsOnlyTheFormsFaceOutsideIt) {
  Run([&](DialogForm& form) {
    constexpr uint32_t kFace = 0x123456;
    Surface client(900, 600, kFace);
    platform::PaintWindowlessControls(form, client, [](const LabelControl&, const Rect&, const Rect&) {});
    // Below the panel lie the picture templates; right of it nothing.
    for (int32_t y = 0; y < client.height(); ++y)
      for (int32_t x = 0; x < client.width(); ++x)
        if (x >= 425 || y >= 229) {
          ASSERT_EQ(client.pixel(x, y), kFace) << x << "," << y;
        }
    EXPECT_FALSE(form.ControlAt(20 + 40, 364 + 10)) << "a template answers the mouse";
  });
}

TEST(DialogModel, ControlsAreCutAtTheInsideOfTheirPictureBox) {
  platform::Gdi gdi;
  platform::PictureBoxControl box(gdi, u"box", platform::RGB(0, 0, 255));
  box.SetBorder(platform::BorderStyle::Sunken);
  box.SetBounds(0, 0, 10, 10);
  ImageControl image(u"image");
  image.container = &box;
  image.SetBounds(4, 4, 20, 20);
  image.SetPicture(std::make_shared<Surface>(20, 20, 0xFF0000));
  ImageControl hidden(u"hidden");
  hidden.SetBounds(0, 0, 20, 20);
  hidden.SetPicture(std::make_shared<Surface>(20, 20, 0x00FF00));
  hidden.visible = false;
  DialogForm form;
  form.controls = {&box, &image, &hidden};

  Surface client(20, 20, 0x111111);
  platform::PaintWindowlessControls(form, client, nullptr);
  EXPECT_EQ(client.pixel(3, 3), 0x0000FFu);  // the box's inside
  EXPECT_EQ(client.pixel(6, 6), 0xFF0000u);  // the image at 2 + 4
  EXPECT_EQ(client.pixel(7, 7), 0xFF0000u);
  EXPECT_EQ(client.pixel(8, 8), platform::kButtonFacePixel);  // the border stays
  EXPECT_EQ(client.pixel(12, 12), 0x111111u);  // nothing outside the box, nothing hidden
}

TEST_F(OpenDialog, APressedButtonActsOnReleaseWherever) {
  Sound_02::BgmKind = 0;
  const bool ended = Run([&](DialogForm& form) {
    platform::DialogMouse mouse(form);
    // A disabled "参照..." lets the press through to its face, which takes none.
    const auto browse = Centre(form, u"lbl_Button(3)");
    EXPECT_FALSE(mouse.Press(browse.x, browse.y, 1, 0));
    // A caption chooses its source.
    const auto cd = Centre(form, u"lbl_BGM(1)");
    EXPECT_TRUE(mouse.Press(cd.x, cd.y, 1, 0));
    EXPECT_TRUE(mouse.Release(cd.x, cd.y, 1, 0));
    EXPECT_EQ(Sound_02::BgmKind, 1);
    // The combo box is a window of its own; the drawn controls do not take it.
    const auto combo = Centre(form, u"BGM_Repeat");
    EXPECT_FALSE(mouse.Press(combo.x, combo.y, 1, 0));
    // "ｷｬﾝｾﾙ" pressed with the right button, released far away.
    const auto cancel = Centre(form, u"lbl_Button(2)");
    EXPECT_TRUE(mouse.Press(cancel.x, cancel.y, 2, 0));
    EXPECT_EQ(p.dialogs.ControlAs<ImageControl>(u"Img_Button(2)").Picture(),
              p.dialogs.ControlAs<ImageControl>(u"Img_On").Picture());
    EXPECT_TRUE(mouse.Holding());
    mouse.Release(-50, 400, 2, 0);
    ADD_FAILURE() << "the program should have ended";
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(p.dialogs.calls, (std::vector<std::string>{"Load", "ShowModal", "Unload"}));
}

TEST_F(OpenDialog, TheHandShowsOverTheMarkedControlsAndTheHourglassOverAll) {
  Sound_02::BgmKind = 0;
  Run([&](DialogForm& form) {
    struct Case {
      std::u16string control;
      MousePointer shown;
    } cases[] = {{u"lbl_URL", MousePointer::Custom},       {u"Img_BGM(2)", MousePointer::Custom},
                 {u"BGM_Repeat", MousePointer::Default},    // disabled while the source is none
                 {u"lbl_Button(3)", MousePointer::Default},  // disabled
                 {u"lbl(2)", MousePointer::Default},        {u"lbl_Den", MousePointer::Default}};
    for (const Case& c : cases) {
      const auto at = Centre(form, c.control);
      const platform::ShownPointer shown = platform::PointerAt(form, at.x, at.y, MousePointer::Default);
      EXPECT_EQ(shown.kind, c.shown) << platform::ToUtf8(c.control);
      if (c.shown == MousePointer::Custom) {
        EXPECT_EQ(shown.icon->hotSpot, (platform::Point{12, 1}));
      }
      EXPECT_EQ(platform::PointerAt(form, at.x, at.y, MousePointer::Hourglass).kind, MousePointer::Hourglass);
    }
  });
}

TEST(DialogModel, TheArrowKeysStepThroughTheClosedListAndStopAtItsEnds) {
  platform::ComboBoxControl combo(u"combo");
  EXPECT_EQ(combo.ItemAfterArrow(1), nullptr);
  for (const char16_t* item : {u"", u"1", u"2"}) combo.AddItem(item);
  struct Case {
    const char16_t* text;
    int step;
    const char16_t* item;
  } cases[] = {{u"", 1, u"1"},  {u"1", 1, u"2"}, {u"2", 1, u"2"},  {u"2", -1, u"1"},
               {u"", -1, u""}, {u"7", 1, u""},  {u"7", -1, u""}, {u"1 ", 1, u""}};
  for (const Case& c : cases) {
    combo.SetText(c.text);
    ASSERT_NE(combo.ItemAfterArrow(c.step), nullptr);
    EXPECT_EQ(*combo.ItemAfterArrow(c.step), c.item) << platform::ToUtf8(c.text) << " " << c.step;
  }
}

TEST(DialogModel, TheWideFilterListEndsEachTextAndTheList) {
  platform::OPENFILENAMEA record;
  record.lpstrFilter = platform::ToAnsi(u"BGMﾌｧｲﾙ (MP3 WAV)") + '\0' + "*.MP3;*.WAV" + '\0' + '\0';
  EXPECT_EQ(platform::WideFilterList(platform::ReadOpenFileFilters(record)),
            std::u16string(u"BGMﾌｧｲﾙ (MP3 WAV)\0*.MP3;*.WAV\0\0", 31));
}

TEST(DialogModel, TheChosenNameIsFoundByCharactersNotBytes) {
  // "表" is 0x95 0x5C in CP932: its trail byte is a backslash, not a separator.
#ifdef _WIN32
  const std::u16string path = u"C:\\a\\表.mp3";
  const uint16_t offset = 5;
#else
  const std::u16string path = u"/a/表.mp3";
  const uint16_t offset = 3;
#endif
  platform::OPENFILENAMEA record;
  record.nMaxFile = 255;
  record.lpstrFile = std::string(255, '\0');
  record.lpstrFileTitle = std::string(255, '\0');
  record.nMaxFileTitle = 255;
  ASSERT_EQ(platform::CompleteOpenFileName(record, path).result, 1);
  EXPECT_EQ(record.nFileOffset, offset);
  EXPECT_EQ(record.nFileExtension, offset + 3);  // past "表."
  EXPECT_EQ(platform::UpToNul(*record.lpstrFileTitle), platform::ToAnsi(u"表.mp3"));
}

}  // namespace
