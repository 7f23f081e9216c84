/*
 * Runs the entry point Zolen_B::Main on a fake platform, one command line at a time, and checks
 * which mode it picks and how far it gets. A normal end arrives as a ProgramEnded exception and an
 * unusable number as platform::ConversionError, so most runs expect a throw. Progress is read from
 * what the run leaves behind: the call names in ui.calls, the recorded password calls, and
 * Zolen_B::Density, which goes from 0 to 6 once the settings are read. Density is a global that
 * the TestProgram constructor resets, so every run needs a new TestProgram built before Main is
 * called.
 */
#include "app/start_program.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/ansi_text.h"
#include "platform/text/numbers.h"
#include "startup/is_win_nt.h"
#include "test_program.h"

namespace {

using platform::fake::ProgramEnded;

class MainTest : public testing::Test {
 protected:
  int FindWindowCalls() const {
    return static_cast<int>(std::count(p.ui.calls.begin(), p.ui.calls.end(), "FindWindowA"));
  }
  bool WindowCreated() const {
    return std::find(p.ui.calls.begin(), p.ui.calls.end(), "CreateSurfaceWindow") !=
           p.ui.calls.end();
  }
  TestProgram p;
  platform::Forms forms;
};

TEST_F(MainTest, AnotherInstanceEndsEveryModeBeforeTheSettingsAreRead) {
  for (const char16_t* title : {u"Zolen_Main", u"Zolenの設定"}) {
    for (const char16_t* command : {u"", u"/s", u"/c", u"/p 5", u"/a 5", u"/x"}) {
      TestProgram q;
      platform::Forms f;
      q.ui.AddForeignWindow(title, {0, 0, 10, 10});
      q.os.command = command;
      EXPECT_THROW(Zolen_B::Main(q.sys, f), ProgramEnded);
      // The count is 2 whichever title is open, so finding one window does not skip the lookup of
      // the other.
      EXPECT_EQ(std::count(q.ui.calls.begin(), q.ui.calls.end(), "FindWindowA"), 2);
      EXPECT_EQ(Zolen_B::Density, 0) << "settings were read";
      EXPECT_TRUE(f.DropUnloaded());
    }
  }
}

TEST_F(MainTest, AnInstanceClaimedElsewhereEndsTheSaverAndTheDialogBeforeTheSettingsAreRead) {
  struct Case {
    const char16_t* command;
    // Whether this command gets as far as ClaimInstance. Preview, password change and unknown
    // modes may run beside another instance's claim.
    bool claims;
  } cases[] = {{u"", true},       {u"/s", true},   {u"/c", true},
               {u"/c:567", true}, {u"/p 0", false}, {u"/a 5", false}, {u"/x", false}};
  for (const Case& c : cases) {
    TestProgram q;
    platform::Forms f;
    // No foreign window is added, so the title lookup finds nothing and only the claim can stop
    // the program.
    q.ui.instanceClaimedElsewhere = true;
    q.os.command = c.command;
    // A plain return and a ProgramEnded are both accepted, because only the claim is under test;
    // another exception type would still fail it.
    try {
      Zolen_B::Main(q.sys, f);
    } catch (const ProgramEnded&) {
    }
    const bool claimed =
        std::find(q.ui.calls.begin(), q.ui.calls.end(), "ClaimInstance") != q.ui.calls.end();
    EXPECT_EQ(claimed, c.claims) << platform::ToUtf8(c.command);
    if (c.claims) {
      EXPECT_EQ(Zolen_B::Density, 0) << "settings were read";
      EXPECT_TRUE(f.DropUnloaded());
    }
  }
}

TEST_F(MainTest, ASecondSettingsDialogBringsBackTheOpenOneBeforeItEnds) {
  struct Case {
    const char16_t* open;
    const char16_t* command;
    // True only when the open window is the settings dialog and the new command also asks for
    // settings, in either letter case.
    bool raised;
  };
  for (const Case& c : {Case{u"Zolenの設定", u"/c", true}, Case{u"Zolenの設定", u"/C:1234", true},
                        Case{u"Zolenの設定", u"/s", false}, Case{u"Zolen_Main", u"/c", false}}) {
    TestProgram q;
    platform::Forms f;
    const platform::Handle open = q.ui.AddForeignWindow(c.open, {0, 0, 10, 10});
    q.os.command = c.command;
    EXPECT_THROW(Zolen_B::Main(q.sys, f), ProgramEnded);
    const std::vector<std::string> raise = {"ShowWindow " + std::to_string(open) + " 9",
                                            "SetForegroundWindow " + std::to_string(open)};
    // std::search matches only if the two entries are adjacent and in this order, so a call logged
    // between them would count as not raised.
    const auto at = std::search(q.ui.calls.begin(), q.ui.calls.end(), raise.begin(), raise.end());
    EXPECT_EQ(at != q.ui.calls.end(), c.raised) << platform::ToUtf8(c.command);
  }
}

TEST_F(MainTest, AWindowOfTheProgramThatIsNotTopLevelDoesNotCount) {
  p.ui.AddForeignWindow(u"Zolen_Main", {0, 0, 10, 10}, /*topLevel=*/false);
  // An unknown mode ends soon after reading the settings, so Density shows whether the instance
  // check let the program through.
  p.os.command = u"/x";
  EXPECT_THROW(Zolen_B::Main(p.sys, forms), ProgramEnded);
  EXPECT_EQ(Zolen_B::Density, 6) << "the settings are read, so the test passed";
}

TEST_F(MainTest, UnknownModesReadTheSettingsAndEndWithoutAWindow) {
  // The lone "s" has no second character, which is the one that selects the mode; compare "xs" in
  // the next test, which does start the saver.
  for (const char16_t* command : {u"/x 5", u"s", u"/"}) {
    TestProgram q;
    platform::Forms f;
    q.os.command = command;
    EXPECT_THROW(Zolen_B::Main(q.sys, f), ProgramEnded);
    EXPECT_EQ(Zolen_B::Density, 6);
    EXPECT_EQ(std::count(q.ui.calls.begin(), q.ui.calls.end(), "CreateSurfaceWindow"), 0);
    EXPECT_TRUE(q.ui.showCursorArgs.empty());
  }
}

TEST_F(MainTest, SaverSwitchHidesTheCursorAndKeepsTheCount) {
  // The first character is not examined and the second is matched without regard to case, so all
  // four select the saver.
  for (const char16_t* command : {u"/s", u"/S", u"-s", u"xs"}) {
    TestProgram q;
    platform::Forms f;
    q.os.command = command;
    q.ui.QueueKey('A');  // ends the saver at the first transition frame
    EXPECT_THROW(Zolen_B::Main(q.sys, f), ProgramEnded);
    ASSERT_GE(q.ui.showCursorArgs.size(), 1u);
    EXPECT_EQ(q.ui.showCursorArgs.front(), 0);
    // ShowCursor moves a counter instead of setting a state, so the hide has to be balanced by a
    // show for the count to return to 0.
    EXPECT_EQ(q.ui.cursorCount, 0) << "hidden at start, shown again at the end";
    EXPECT_EQ(Zolen_B::Density, 6);
  }
}

TEST_F(MainTest, EmptyCommandLineStartsTheSaverWithTheCursorVisible) {
  p.ui.QueueKey('A');
  EXPECT_THROW(Zolen_B::Main(p.sys, forms), ProgramEnded);
  EXPECT_TRUE(WindowCreated());
  EXPECT_TRUE(p.ui.showCursorArgs.empty());
  EXPECT_FALSE(Zolen_B::CursorState.has_value());
}

TEST_F(MainTest, PasswordChangeOnThe9xFamilyUsesTheStrictHandle) {
  p.os.platformId = 1;
  p.os.command = u"/a 567";
  EXPECT_THROW(Zolen_B::Main(p.sys, forms), ProgramEnded);
  ASSERT_EQ(p.os.pwdChangeCalls.size(), 1u);
  EXPECT_EQ(p.os.pwdChangeCalls[0].registryKey, "SCRSAVE");
  EXPECT_EQ(p.os.pwdChangeCalls[0].parent, 567);
  EXPECT_EQ(p.os.pwdChangeCalls[0].reserved1, 0);
  EXPECT_EQ(p.os.pwdChangeCalls[0].reserved2, 0);
  EXPECT_EQ(Zolen_B::Density, 6);
}

TEST_F(MainTest, PasswordChangeOnTheNTFamilyOnlyReadsTheSettings) {
  // platformId keeps the fake's default here, so this test depends on that default being the NT
  // family.
  p.os.command = u"/a 567";
  EXPECT_THROW(Zolen_B::Main(p.sys, forms), ProgramEnded);
  EXPECT_TRUE(p.os.pwdChangeCalls.empty());
  EXPECT_EQ(Zolen_B::Density, 6);
}

TEST_F(MainTest, PasswordChangeWithAHandleThatIsNoNumberIsAConversionError) {
  // In turn: no number, a number with a trailing letter, and a value above the 32-bit limit of
  // 2147483647.
  for (const char16_t* command : {u"/a", u"/a 12x", u"/a 99999999999"}) {
    TestProgram q;
    platform::Forms f;
    q.os.platformId = 1;
    q.os.command = command;
    EXPECT_THROW(Zolen_B::Main(q.sys, f), platform::ConversionError);
    EXPECT_TRUE(q.os.pwdChangeCalls.empty());
  }
}

TEST_F(MainTest, TheSettingsHandleNamesTheDialogsOwnerWhenItIsAWindow) {
  struct Case {
    std::u16string handleText;
    bool owned;
  };
  // The texts below need the handle before the real run exists. The probe adds the same window to
  // a fresh program to learn its number, and the ASSERT_EQ in the loop guards the assumption that
  // both get the same one.
  TestProgram probe;
  const platform::Handle expected = probe.ui.AddForeignWindow(u"Display control panel", {0, 0, 400, 300});
  const std::u16string decimal = platform::FromUtf8(std::to_string(expected));
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(expected));
  // A colon or spaces around the number are accepted, as is hexadecimal. Text that is no number,
  // is out of range or names no window leaves the dialog without an owner instead of raising an
  // error, unlike /a and /p.
  for (const Case& c : {Case{u":" + decimal, true}, Case{u" " + decimal, true}, Case{u": " + decimal + u" ", true},
                        Case{u" " + platform::FromUtf8(hex), true}, Case{u"", false}, Case{u":abc", false},
                        Case{u":" + decimal + u"x", false}, Case{u":99999", false}, Case{u":0", false},
                        Case{u":99999999999", false}}) {
    SCOPED_TRACE(platform::ToUtf8(c.handleText));
    TestProgram q;
    platform::Forms f;
    const platform::Handle host = q.ui.AddForeignWindow(u"Display control panel", {0, 0, 400, 300});
    ASSERT_EQ(host, expected);
    q.os.command = u"/c" + c.handleText;
    // Neither 0 nor a window handle, so the check fails if the dialog is never shown.
    platform::Handle owner = -1;
    q.dialogs.onShowModal = [&](platform::DialogForm& form) { owner = form.owner; };
    EXPECT_THROW(Zolen_B::Main(q.sys, f), ProgramEnded);
    EXPECT_EQ(owner, c.owned ? host : 0);
  }
}

TEST_F(MainTest, WindowIdsAsXProgramsPrintThemAreReadToo) {
  struct Case {
    const char16_t* handleText;
    // The strict reading serves /a and needs the whole text to be a number; the lenient one serves
    // /p and stops at the first character that does not fit. "0x237zz" is thus an error for /a but
    // 2*256 + 3*16 + 7 = 567 for /p, and "0x" without digits gives 0. Both refuse 0x100000000,
    // which needs 33 bits.
    int64_t strict;   // -1: a conversion error
    int64_t lenient;  // -1: a conversion error
  } cases[] = {{u"0x237", 567, 567},          {u" 0X237 ", 567, 567},
               {u"0xAbC", 2748, 2748},        {u"0x237zz", -1, 567},
               {u"0x", -1, 0},                {u"0xg1", -1, 0},
               {u"0x7FFFFFFF", 0x7FFFFFFF, 0x7FFFFFFF},
               {u"0x100000000", -1, -1},      {u"0x1000000000000000000001", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.handleText));
    TestProgram a;
    platform::Forms fa;
    a.os.platformId = 1;
    a.os.command = std::u16string(u"/a ") + c.handleText;
    if (c.strict < 0) {
      EXPECT_THROW(Zolen_B::Main(a.sys, fa), platform::ConversionError);
    } else {
      EXPECT_THROW(Zolen_B::Main(a.sys, fa), ProgramEnded);
      ASSERT_EQ(a.os.pwdChangeCalls.size(), 1u);
      EXPECT_EQ(a.os.pwdChangeCalls[0].parent, c.strict);
    }
    TestProgram v;
    platform::Forms fv;
    v.os.command = std::u16string(u"/p ") + c.handleText;
    if (c.lenient < 0) {
      EXPECT_THROW(Zolen_B::Main(v.sys, fv), platform::ConversionError);
      continue;
    }
    try {
      Zolen_B::Main(v.sys, fv);
    } catch (const ProgramEnded&) {
    }
    ASSERT_NE(v.ui.LastWindow(), nullptr);
    // The fake logs the child handle first and the new parent second, so the parsed number is the
    // last part of the entry.
    const std::string setParent = "SetParent " + std::to_string(v.ui.LastWindow()->hWnd()) + " " +
                                  std::to_string(c.lenient);
    EXPECT_NE(std::find(v.ui.calls.begin(), v.ui.calls.end(), setParent), v.ui.calls.end());
  }
}

TEST_F(MainTest, PreviewHandleOutOfTheIntegerRangeIsAConversionError) {
  p.os.command = u"/p 99999999999";
  EXPECT_THROW(Zolen_B::Main(p.sys, forms), platform::ConversionError);
  EXPECT_EQ(Zolen_B::Density, 0) << "preview mode reads no settings";
}

TEST(IsWinNT, TellsTheFamilyFromTheVersionQuery) {
  struct Case {
    uint32_t platformId;
    int32_t result;
    // True needs platform 2 and a query result of exactly 1; a result of 2 is not accepted as a
    // success.
    platform::Boolean expected;
  } cases[] = {{2, 1, platform::kTrue}, {1, 1, platform::kFalse}, {0, 1, platform::kFalse},
               {2, 0, platform::kFalse}, {2, 2, platform::kFalse}};
  for (const Case& c : cases) {
    TestProgram p;
    p.os.platformId = c.platformId;
    p.os.versionResult = c.result;
    EXPECT_EQ(Zolen_B::IsWinNT(p.sys), c.expected);
  }
}

}  // namespace
