/*
 * Drives the settings dialog through the fake platform in TestProgram and checks what the user
 * would see and what reaches the settings file. A test puts values in the globals of Sound_02 and
 * Zolen_B first, because the dialog takes its opening state from them. Run then opens the dialog
 * and performs the user's actions inside the modal callback, where the controls can be reached by
 * name. After that the test looks at the globals, the calls recorded by the fake, or the exact
 * bytes of Zolen.ini.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/dialog/dialog_controls.h"
#include "platform/files.h"
#include "settings_dialog/show_settings_dialog.h"
#include "settings_dialog/zolen_p.h"
#include "startup/zolen_b.h"
#include "test_program.h"

namespace {

using platform::ComboBoxControl;
using platform::DialogForm;
using platform::ImageControl;
using platform::LabelControl;
using platform::MousePointer;
using platform::PictureBoxControl;
using platform::VScrollBarControl;
using platform::fake::ProgramEnded;

// The settings file's lines in code page 932.
std::string Ini(const std::string& kind, const std::string& repeat, const std::string& file,
                const std::string& density) {
  // Nothing is trimmed or padded here, so callers spell out the leading space that the dialog
  // writes before a number, as in " 6". Tests compare the whole file with this text, so an extra
  // key, another key order or a bare line feed makes them fail.
  return "[Section]\r\n"
         "\x42\x47\x4D\x8B\xE6\x95\xAA=" + kind + "\r\n"
         "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4=" + repeat + "\r\n"
         "\x42\x47\x4D\xCC\xA7\xB2\xD9=" + file + "\r\n"
         "\x95\x60\x89\xE6\x96\xA7\x93\x78=" + density + "\r\n";
}

// GoogleTest builds a new fixture for each test, so each starts with its own TestProgram. Within
// one test the same program serves every Run, and recorded animations and messages pile up unless
// the test clears them.
class SettingsDialogTest : public testing::Test {
 protected:
  // Opens the dialog with the settings globals as they are and runs `act` while
  // it is shown. True when the program ended (through a button).
  bool Run(const std::function<void()>& act, platform::Handle owner = 0) {
    // The callback refers to the caller's `act`, so it is valid for this Run alone; the next Run
    // installs its own.
    p.dialogs.onShowModal = [&](DialogForm&) { act(); };
    try {
      settings_dialog::ShowSettingsDialogModal(p.sys, owner);
    } catch (const ProgramEnded&) {
      // Ending the program arrives here as an exception that has unwound the modal show. Checks on
      // the final state therefore belong after Run, not behind the ending click inside `act`.
      return true;
    }
    // Reached when the modal show returns normally, either after the close box or because `act`
    // simply finished.
    return false;
  }
  // The default type is enough for names, the enabled state and mouse events; pass the concrete
  // control type to reach a picture, caption, text or value.
  template <class T = platform::DialogControl>
  T& C(std::u16string_view name) {
    return p.dialogs.ControlAs<T>(name);
  }
  // Which radio marks show the "set" picture.
  std::vector<bool> Marks() {
    // The marks are images, so a source counts as chosen when its picture equals that of the
    // template Img_Opt_on. All three can be false, which is the expected result for an unknown
    // source.
    const auto& set = C<ImageControl>(u"Img_Opt_on").Picture();
    return {C<ImageControl>(u"Img_BGM(0)").Picture() == set,
            C<ImageControl>(u"Img_BGM(1)").Picture() == set,
            C<ImageControl>(u"Img_BGM(2)").Picture() == set};
  }
  void Press(std::u16string_view name, int16_t button = 1) {
    C(name).FireMouseDown(button, 0, 5, 5);
  }
  // Kept apart from Press so that a test can look at the state while the button is held, or let go
  // at a point outside the control.
  void Release(std::u16string_view name, int16_t button = 1, float x = 5, float y = 5) {
    C(name).FireMouseUp(button, 0, x, y);
  }

  TestProgram p;
};

// Form sizes and positions are in twips, 15 to the pixel, hence the factor in the expectations. On
// the 1024 by 768 screen the 433 pixel wide form starts at (1024 - 433) / 2 = 295.5 pixels, which
// is 4432.5 twips.
TEST_F(SettingsDialogTest, OpensCentredWithTheStoredSettingsShown) {
  Sound_02::BgmKind = 1;
  Sound_02::BgmRepeat = 5;
  Sound_02::BgmFile = u"/music/曲.mp3";
  Zolen_B::Density = 7;
  Run([&] {
    const DialogForm& form = *p.dialogs.loadedForm;
    EXPECT_EQ(form.caption, u"Zolenの設定");
    EXPECT_FLOAT_EQ(form.Width(), 433 * 15);
    EXPECT_FLOAT_EQ(form.Height(), 256 * 15);
    EXPECT_FLOAT_EQ(form.Left(), (1024 - 433) * 15 / 2.0f);
    EXPECT_FLOAT_EQ(form.Top(), (768 - 256) * 15 / 2.0f);
    // The client area is smaller than the 433 by 256 window by the frame and title bar: 8 pixels
    // in width and 27 in height.
    const platform::Rect client = form.ClientRectPx(15, 15);
    EXPECT_EQ(client.right - client.left, 425);
    EXPECT_EQ(client.bottom - client.top, 229);
    EXPECT_EQ(p.ui.FindWindowA(u"Zolenの設定"), form.hWnd);

    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(C<ComboBoxControl>(u"BGM_Repeat").Text(), u"5");
    const auto& items = C<ComboBoxControl>(u"BGM_Repeat").Items();
    // One empty entry for no track, followed by the numbers 1 to 20.
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items.front(), u"");
    EXPECT_EQ(items[1], u"1");
    EXPECT_EQ(items.back(), u"20");
    EXPECT_EQ(C<LabelControl>(u"lbl_Fname").Caption(), u"/music/曲.mp3");
    EXPECT_EQ(C<VScrollBarControl>(u"VS_Den").Value(), 7);
    EXPECT_EQ(C<LabelControl>(u"lbl_Den").Caption(), u"7");
    EXPECT_EQ(C<LabelControl>(u"lbl_Button(2)").Caption(), u"ｷｬﾝｾﾙ");
    EXPECT_EQ(C<LabelControl>(u"lbl(5)").Caption(), u"↓ﾊｲPCｽﾍﾟｯｸ");
    EXPECT_EQ(p.dialogs.screenPointer, MousePointer::Default);
  });
  EXPECT_EQ(p.dialogs.calls.front(), "Load");
}

// The primary monitor is the right half of a wider desktop and starts 100 pixels down. Centring
// must add its origin: 1024 + 295.5 = 1319.5 across and 100 + 256 = 356 down. Using the desktop
// width of 2048 would give another result.
TEST_F(SettingsDialogTest, OpensCentredOnThePrimaryMonitor) {
  p.ui.screenWidth = 2048;
  p.ui.primaryMonitor = {1024, 100, 2048, 868};
  Run([&] {
    const DialogForm& form = *p.dialogs.loadedForm;
    EXPECT_FLOAT_EQ(form.Left(), (1024 + (1024 - 433) / 2.0f) * 15);
    EXPECT_FLOAT_EQ(form.Top(), (100 + (768 - 256) / 2.0f) * 15);
  });
}

TEST_F(SettingsDialogTest, OpensCentredOverItsOwnerWhileTheOwnerIsShown) {
  struct Case {
    bool visible;
    float left, top;  // outer position in pixels
  };
  // The owner is 400 by 300 pixels at (100, 50), so the wider dialog sticks out on its left: 100 -
  // 16.5 = 83.5, and 50 + 22 = 72 from the top. A hidden owner gives no place to centre on, and
  // the screen is used instead.
  for (const Case& c : {Case{true, 100 + (400 - 433) / 2.0f, 50 + (300 - 256) / 2.0f},
                        Case{false, (1024 - 433) / 2.0f, (768 - 256) / 2.0f}}) {
    // Each case needs its own foreign window, so it gets a fresh program; Run is not used because
    // it works on the fixture's `p`.
    TestProgram q;
    const platform::Handle owner =
        q.ui.AddForeignWindow(u"Display control panel", {100, 50, 500, 350}, true, c.visible);
    q.dialogs.onShowModal = [&](DialogForm& form) {
      // The owner is handed to the form in both cases; its visibility affects the position alone.
      EXPECT_EQ(form.owner, owner);
      EXPECT_FLOAT_EQ(form.Left(), c.left * 15) << c.visible;
      EXPECT_FLOAT_EQ(form.Top(), c.top * 15) << c.visible;
    };
    settings_dialog::ShowSettingsDialogModal(q.sys, owner);
    EXPECT_EQ(q.dialogs.calls.back(), "ShowModal");
  }
}

TEST_F(SettingsDialogTest, ExactlyTheClickableControlsShowTheHand) {
  const std::vector<std::u16string> hand = {
      u"Img_BGM(0)", u"Img_BGM(1)", u"Img_BGM(2)", u"lbl_BGM(0)", u"lbl_BGM(1)",
      u"lbl_BGM(2)", u"BGM_Repeat", u"lbl_Button(1)", u"lbl_Button(2)", u"lbl_Button(3)",
      u"VS_Den", u"lbl_URL"};
  Run([&] {
    // Going through all controls of the form checks both directions: a listed control without the
    // hand fails, and so does an unlisted one that has it. A new clickable control must be added
    // to the list.
    for (const platform::DialogControl* c : p.dialogs.loadedForm->controls) {
      const bool expected = std::find(hand.begin(), hand.end(), c->Name()) != hand.end();
      EXPECT_EQ(c->Pointer() == MousePointer::Custom, expected) << platform::ToUtf8(c->Name());
      if (expected) {
        EXPECT_EQ(c->MouseIcon()->hotSpot, (platform::Point{12, 1}));
      }
    }
  });
}

// Source 1 enables the track combo and source 2 the browse button. The values 7 and -1 stand for a
// settings file with an unknown source: no mark is set and both controls stay disabled.
TEST_F(SettingsDialogTest, SourceDecidesMarkComboAndBrowseButton) {
  struct Case {
    int16_t kind;
    std::vector<bool> marks;
    bool combo, browse;
  } cases[] = {
      {0, {true, false, false}, false, false}, {1, {false, true, false}, true, false},
      {2, {false, false, true}, false, true},  {7, {false, false, false}, false, false},
      {-1, {false, false, false}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Sound_02::BgmKind = c.kind;
    Run([&] {
      EXPECT_EQ(Marks(), c.marks);
      EXPECT_EQ(C(u"BGM_Repeat").Enabled(), c.combo);
      EXPECT_EQ(C(u"lbl_Button(3)").Enabled(), c.browse);
    });
  }
}

TEST_F(SettingsDialogTest, RepeatTrackIsShownWithTheHashHashPattern) {
  struct Case {
    int16_t repeat;
    std::u16string text;
  };
  // Zero shows as empty text, not as "0". 25 lies beyond the list's last entry of 20 and is still
  // shown, as is a negative number with its sign.
  for (const Case& c : std::vector<Case>{{0, u""}, {5, u"5"}, {25, u"25"}, {-3, u"-3"}}) {
    Sound_02::BgmRepeat = c.repeat;
    Run([&] { EXPECT_EQ(C<ComboBoxControl>(u"BGM_Repeat").Text(), c.text); });
  }
}

TEST_F(SettingsDialogTest, DensityOutsideTheScrollBarLeavesItAtTwoButShowsTheNumber) {
  struct Case {
    int16_t density;
    int16_t value;
    std::u16string shown;
  };
  // The bar accepts 2 to 10. With 40 or 0 it stays at 2 while the label still shows the stored
  // number, so bar and label disagree until the bar is moved.
  for (const Case& c : std::vector<Case>{{40, 2, u"40"}, {0, 2, u"0"}, {2, 2, u"2"}, {10, 10, u"10"}}) {
    Zolen_B::Density = c.density;
    Run([&] {
      EXPECT_EQ(C<VScrollBarControl>(u"VS_Den").Value(), c.value);
      EXPECT_EQ(C<LabelControl>(u"lbl_Den").Caption(), c.shown);
    });
  }
}

TEST_F(SettingsDialogTest, SaveWritesTheFourKeysInOrderAndEnds) {
  struct Case {
    std::u16string comboText;
    // The text is rounded half to even, so 3.5 becomes 4 and 2.5 becomes 2. Text that is no number
    // gives 0, surrounding blanks are dropped, and 99999, too large for 16 bits, leaves the
    // earlier value of 9 in place.
    std::string repeatWritten;
  } cases[] = {{u"", " 0"}, {u"abc", " 0"}, {u"7", " 7"}, {u"3.5", " 4"},
               {u"2.5", " 2"}, {u" 12 ", " 12"}, {u"99999", " 9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.comboText));
    // Without this, a case could pass on the bytes left by the previous one. Starting with no file
    // also makes the key order show the order of the writes.
    std::filesystem::remove(p.Folder() / "Zolen.ini");
    Sound_02::BgmKind = 1;
    Sound_02::BgmRepeat = 9;
    Sound_02::BgmFile = u"/music/曲.mp3";
    Zolen_B::Density = 6;
    const bool ended = Run([&] {
      C<ComboBoxControl>(u"BGM_Repeat").TextEditedByUser(c.comboText);
      Press(u"lbl_Button(1)");
      Release(u"lbl_Button(1)");
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(p.dialogs.unloaded);
    EXPECT_EQ(p.SettingsFileBytes(),
              Ini(" 1", c.repeatWritten, "/music/\x8B\xC8.mp3", " 6"));
  }
}

// The saved density comes from the bar, not from the number first shown: 40 leaves the bar at 2,
// and two steps up make it 4. Pressing a source's label is enough to choose it.
TEST_F(SettingsDialogTest, SaveWritesTheChosenSourceAndTheScrollBarValue) {
  Sound_02::BgmKind = 0;
  Zolen_B::Density = 40;
  EXPECT_TRUE(Run([&] {
    Press(u"lbl_BGM(2)");
    C<VScrollBarControl>(u"VS_Den").FireArrowUp();
    C<VScrollBarControl>(u"VS_Den").FireArrowUp();
    p.dialogs.Click(u"lbl_Button(1)");
  }));
  EXPECT_EQ(p.SettingsFileBytes(), Ini(" 2", " 0", "", " 4"));
}

// Enter must carry edits made just before it into the file, with the same closing steps as the
// button.
TEST_F(SettingsDialogTest, EnterSavesAsTheSaveButtonDoesAndEnds) {
  Sound_02::BgmKind = 0;
  Sound_02::BgmRepeat = 0;
  Sound_02::BgmFile = u"";
  Zolen_B::Density = 6;
  p.ui.animations.clear();
  EXPECT_TRUE(Run([&] {
    Press(u"lbl_BGM(1)");
    C<ComboBoxControl>(u"BGM_Repeat").TextEditedByUser(u"4");
    C<VScrollBarControl>(u"VS_Den").FireArrowUp();
    p.dialogs.loadedForm->okRequested();
  }));
  EXPECT_TRUE(p.dialogs.unloaded);
  // One animation for opening and one for closing.
  EXPECT_EQ(p.ui.animations.size(), 2u);
  EXPECT_EQ(p.SettingsFileBytes(), Ini(" 1", " 4", "", " 7"));
}

TEST_F(SettingsDialogTest, CancelEscAndCloseBoxLeaveTheFileUntouched) {
  const std::string before = Ini(" 1", " 3", "", " 5");
  p.WriteSettingsFile(before);
  // Source 2 enables the browse button, so the first part can choose a file and then check that
  // cancelling keeps that choice out of the settings file.
  Sound_02::BgmKind = 2;
  p.dialogs.openFileChoice = u"/music/a.wav";
  // "ｷｬﾝｾﾙ", pressed with the right button and released far off the label.
  EXPECT_TRUE(Run([&] {
    p.dialogs.Click(u"lbl_Button(3)");
    Press(u"lbl_Button(2)", 2);
    // The distant release still cancels: neither the mouse button nor the release position
    // matters.
    Release(u"lbl_Button(2)", 2, -300, 900);
  }));
  EXPECT_TRUE(p.dialogs.unloaded);
  EXPECT_EQ(p.SettingsFileBytes(), before);

  // Esc is "ｷｬﾝｾﾙ": the closing animation runs, the program ends.
  p.ui.animations.clear();
  EXPECT_TRUE(Run([&] {
    Press(u"Img_BGM(1)");
    C<VScrollBarControl>(u"VS_Den").FireArrowUp();
    p.dialogs.loadedForm->cancelRequested();
  }));
  EXPECT_TRUE(p.dialogs.unloaded);
  EXPECT_EQ(p.ui.animations.size(), 2u);
  EXPECT_EQ(p.SettingsFileBytes(), before);

  // The close box unloads the form and the modal show returns.
  EXPECT_FALSE(Run([&] { p.dialogs.loadedForm->closeRequested(); }));
  EXPECT_TRUE(p.dialogs.unloaded);
  EXPECT_EQ(p.SettingsFileBytes(), before);
  // Zero means that no window with this caption is left.
  EXPECT_EQ(p.ui.FindWindowA(u"Zolenの設定"), 0);
}

TEST_F(SettingsDialogTest, AFailedSaveIsToldBeforeTheProgramEnds) {
  // The folder does not exist, so the settings file cannot be created in it and the save fails.
  p.os.appPath = platform::FromFsPath(p.Folder() / "missing-folder");
  bool stillOpen = false;
  // Records whether the form is still loaded at the moment the message appears. Afterwards the
  // program has ended, and the order could no longer be seen.
  p.dialogs.onMessageBox = [&](const std::u16string&) { stillOpen = !p.dialogs.unloaded; };
  EXPECT_TRUE(Run([&] { p.dialogs.Click(u"lbl_Button(1)"); }));
  ASSERT_EQ(p.dialogs.messages.size(), 1u);
  EXPECT_NE(p.dialogs.messages[0].find(u"保存できませんでした"), std::u16string::npos);
  EXPECT_TRUE(stillOpen);
}

// The choice takes effect on the press, without a release, and is stored in BgmKind at once. The
// right button works too, and pressing the chosen source again leaves it chosen, since marks do
// not toggle.
TEST_F(SettingsDialogTest, ChoosingASourceSetsItsMarkAndTheEnabledControls) {
  Sound_02::BgmKind = 0;
  Run([&] {
    Press(u"Img_BGM(1)");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(C(u"BGM_Repeat").Enabled());
    EXPECT_FALSE(C(u"lbl_Button(3)").Enabled());
    EXPECT_EQ(Sound_02::BgmKind, 1);
    Press(u"lbl_BGM(2)", 2);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(C(u"BGM_Repeat").Enabled());
    EXPECT_TRUE(C(u"lbl_Button(3)").Enabled());
    EXPECT_EQ(Sound_02::BgmKind, 2);
    Press(u"lbl_BGM(2)");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));
  });
}

TEST_F(SettingsDialogTest, ADisabledBrowseButtonIgnoresTheMouse) {
  Sound_02::BgmKind = 0;
  // A file is ready to be chosen, so an empty record shows that the file dialog was not opened at
  // all, rather than opened and cancelled.
  p.dialogs.openFileChoice = u"/music/a.wav";
  Run([&] { p.dialogs.Click(u"lbl_Button(3)"); });
  EXPECT_FALSE(p.dialogs.lastOpenFileRecord.has_value());
  EXPECT_EQ(Sound_02::BgmFile, u"");
}

// Img_On and Img_Off hold the two faces that are copied onto a button. The face changes on the
// press, for that button alone, and goes back on the release.
TEST_F(SettingsDialogTest, ButtonFacesArePressedAndReleased) {
  Sound_02::BgmKind = 2;
  Run([&] {
    const auto& on = C<ImageControl>(u"Img_On").Picture();
    const auto& off = C<ImageControl>(u"Img_Off").Picture();
    EXPECT_EQ(C<ImageControl>(u"Img_Button(3)").Picture(), off);
    Press(u"lbl_Button(3)", 4);
    EXPECT_EQ(C<ImageControl>(u"Img_Button(3)").Picture(), on);
    EXPECT_EQ(C<ImageControl>(u"Img_Button(1)").Picture(), off);
    Release(u"lbl_Button(3)", 4);
    EXPECT_EQ(C<ImageControl>(u"Img_Button(3)").Picture(), off);
  });
}

TEST_F(SettingsDialogTest, BrowseFillsTheRecordAndTakesTheChosenFile) {
  Sound_02::BgmKind = 2;
  Sound_02::BgmFile = u"/old.mp3";
  p.dialogs.openFileChoice = u"/music/ﾃｽﾄ 曲.MP3";
  Run([&] {
    p.dialogs.Click(u"lbl_Button(3)");
    ASSERT_TRUE(p.dialogs.lastOpenFileRecord);
    const platform::OPENFILENAMEA& r = *p.dialogs.lastOpenFileRecord;
    // 76 bytes is the 32-bit size of this structure without the fields added to it later.
    EXPECT_EQ(r.lStructSize, 76u);
    EXPECT_EQ(r.hwndOwner, p.dialogs.loadedForm->hWnd);
    // The explicit length keeps the embedded nulls: 17 bytes of description, a null, 11 bytes of
    // patterns and two closing nulls make 31. Without it the string would end after the
    // description.
    EXPECT_EQ(*r.lpstrFilter, std::string("BGM\xCC\xA7\xB2\xD9 (MP3 WAV)\0*.MP3;*.WAV\0\0", 31));
    EXPECT_FALSE(r.lpstrCustomFilter);
    EXPECT_EQ(r.nFilterIndex, 0u);
    // The buffer goes in blank, so the earlier file is not offered as a preselection.
    EXPECT_EQ(r.lpstrFile, std::string(255, '\0'));
    EXPECT_EQ(r.nMaxFile, 255u);
    EXPECT_EQ(*r.lpstrFileTitle, std::string(255, '\0'));
    EXPECT_EQ(r.nMaxFileTitle, 255u);
    EXPECT_EQ(r.lpstrInitialDir, std::optional<std::string>("/"));
    EXPECT_EQ(*r.lpstrTitle, "\xCC\xA7\xB2\xD9\x82\xF0\x8A\x4A\x82\xAD");
    EXPECT_EQ(r.Flags, 0u);
    EXPECT_EQ(Sound_02::BgmFile, u"/music/ﾃｽﾄ 曲.MP3");
    EXPECT_EQ(C<LabelControl>(u"lbl_Fname").Caption(), u"/music/ﾃｽﾄ 曲.MP3");
  });
}

// Code page 932 has no é, and the long path has 1 + 260 + 4 = 265 characters where the buffer
// holds 255. Both are refused with one message, while a cancelled file dialog stays silent.
TEST_F(SettingsDialogTest, NoChoiceOrAnUnstorablePathKeepsTheEarlierFile) {
  struct Case {
    std::optional<std::u16string> choice;
    bool message;
  } cases[] = {
      {std::nullopt, false},
      {u"/music/café.mp3", true},
      {u"/" + std::u16string(260, u'a') + u".mp3", true},
  };
  for (const Case& c : cases) {
    Sound_02::BgmKind = 2;
    Sound_02::BgmFile = u"/old.mp3";
    p.dialogs.messages.clear();
    p.dialogs.openFileChoice = c.choice;
    Run([&] {
      p.dialogs.Click(u"lbl_Button(3)");
      EXPECT_EQ(C<LabelControl>(u"lbl_Fname").Caption(), u"/old.mp3");
    });
    EXPECT_EQ(Sound_02::BgmFile, u"/old.mp3");
    EXPECT_EQ(p.dialogs.messages.size(), c.message ? 1u : 0u);
  }
}

// The up arrow raises the density, and the steps stop at both ends: 10 stays 10 going up and 2
// stays 2 going down.
TEST_F(SettingsDialogTest, ScrollBarArrowsStepBetweenTwoAndTen) {
  struct Case {
    int16_t start;
    bool up;
    std::u16string shown;
  } cases[] = {{10, true, u"10"}, {9, true, u"10"}, {6, false, u"5"}, {2, false, u"2"}, {3, false, u"2"}};
  for (const Case& c : cases) {
    Zolen_B::Density = c.start;
    Run([&] {
      auto& bar = C<VScrollBarControl>(u"VS_Den");
      c.up ? bar.FireArrowUp() : bar.FireArrowDown();
      EXPECT_EQ(C<LabelControl>(u"lbl_Den").Caption(), c.shown);
    });
  }
}

TEST_F(SettingsDialogTest, LinkLabelHoldsTheHourglassAndOpensTheAddress) {
  Run([&] {
    Press(u"lbl_URL");
    EXPECT_EQ(p.dialogs.screenPointer, MousePointer::Hourglass);
    // The address is opened on the release; the press merely changes the pointer.
    EXPECT_TRUE(p.dialogs.shellCalls.empty());
    Release(u"lbl_URL");
    EXPECT_EQ(p.dialogs.screenPointer, MousePointer::Default);
  });
  ASSERT_EQ(p.dialogs.shellCalls.size(), 1u);
  const auto& call = p.dialogs.shellCalls[0];
  EXPECT_EQ(call.hwnd, p.dialogs.loadedForm->hWnd);
  EXPECT_EQ(call.operation, "open");
  EXPECT_EQ(call.file, platform::ToAnsi(settings_dialog::kAuthorAddress));
  EXPECT_EQ(call.parameters, "");
  EXPECT_EQ(call.directory, "");
  // 1 is the Windows show command for a normal, activated window.
  EXPECT_EQ(call.showCmd, 1);
}

TEST_F(SettingsDialogTest, AnimationsRunBetweenTheOpeningMousePositionAndTheWindow) {
  p.ui.cursorPos = {100, 50};
  Run([&] {
    // The pointer moves while the dialog is open, yet the closing animation must return to where
    // it was at opening, (100, 50).
    p.ui.cursorPos = {700, 600};
    p.dialogs.loadedForm->closeRequested();
  });
  // Centred: 295.5 pixels from the left, which rounds half to even.
  const platform::Rect window{296, 256, 296 + 433, 256 + 256};
  const platform::Rect point{100, 50, 100, 50};
  ASSERT_EQ(p.ui.animations.size(), 2u);
  EXPECT_EQ(p.ui.animations[0], std::make_pair(point, window));
  EXPECT_EQ(p.ui.animations[1], std::make_pair(window, point));

  p.ui.animations.clear();
  p.ui.cursorPosFails = true;
  Run([&] {});
  // The empty action does not close the form, so just the opening animation runs. With no cursor
  // position to be had, it starts from the screen's origin.
  ASSERT_EQ(p.ui.animations.size(), 1u);
  EXPECT_EQ(p.ui.animations[0].first, (platform::Rect{0, 0, 0, 0}));
}

TEST_F(SettingsDialogTest, BackgroundTileCoversThePanel) {
  Run([&] {
    const auto& panel = C<PictureBoxControl>(u"Pic_B").Image();
    const auto& tile = C<PictureBoxControl>(u"Pic_Mbl").Image();
    ASSERT_EQ(tile.width(), 430);
    ASSERT_EQ(tile.height(), 20);
    // The tile repeats from the panel's top left corner, so panel pixel (431, 21) must equal tile
    // pixel (1, 1). ASSERT stops at the first difference instead of reporting every wrong pixel.
    for (int32_t y = 0; y < panel.height(); ++y)
      for (int32_t x = 0; x < panel.width(); ++x)
        ASSERT_EQ(panel.pixel(x, y), tile.pixel(x % 430, y % 20)) << x << "," << y;
  });
}

}  // namespace
