// What the saver window on Windows learns of who can see it from the display's
// power and the session's messages.
#include "platform/win32/win32_saver_visibility.h"

#include <gtest/gtest.h>
#include <wtsapi32.h>

#include <cstring>
#include <vector>

namespace platform::win32 {
namespace {

constexpr GUID kOtherSetting = {0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}};

// A power-setting change as the system sends it, its DWORD after the header.
struct DisplayState {
  DisplayState(const GUID& setting, DWORD state) {
    // The header already ends in a one-byte Data array and padding: Data starts at byte 20 and the
    // header takes 24. The added DWORD makes 28 bytes, which leaves ample room for the four bytes
    // copied to Data.
    bytes.resize(sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD));
    auto* header = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes.data());
    header->PowerSetting = setting;
    header->DataLength = sizeof(DWORD);
    std::memcpy(header->Data, &state, sizeof state);
  }
  // The address points into bytes, so it is good only while this object lives and the vector keeps
  // its size.
  LPARAM lParam() { return reinterpret_cast<LPARAM>(bytes.data()); }
  std::vector<unsigned char> bytes;
};

// The steps run in order on one SaverVisibility, so each expectation rests on the steps before it.
// Note tells whether the message was one it follows, not whether Seen changed.
TEST(Win32SaverVisibility, OffLockedOrDisconnectedRestsAndOnDimmedUnlockedOrConnectedShows) {
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    DWORD displayState;  // for WM_POWERBROADCAST
    bool noted;
    bool seen;
  };
  // Display and session count separately, and both must allow a view. After "locked", the display
  // coming on is noted but Seen stays false; "unlocked" then gives true because the display last
  // reported 1. A console disconnect is undone by a remote connect and the other way round. Moving
  // a row changes what later rows must expect.
  const Step steps[] = {
      {"display off", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 0, true, false},
      {"display dimmed", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 2, true, true},
      {"display off again", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 0, true, false},
      {"display on", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 1, true, true},
      {"another power event", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, false, true},
      {"locked", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0, true, false},
      {"display on while locked", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 1, true, false},
      {"unlocked", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0, true, true},
      {"console disconnected", WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, 0, true, false},
      {"remote connected", WM_WTSSESSION_CHANGE, WTS_REMOTE_CONNECT, 0, true, true},
      {"remote disconnected", WM_WTSSESSION_CHANGE, WTS_REMOTE_DISCONNECT, 0, true, false},
      {"console connected", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 0, true, true},
      {"logged on", WM_WTSSESSION_CHANGE, WTS_SESSION_LOGON, 0, false, true},
      {"another message", WM_MOUSEMOVE, 0, 0, false, true},
  };
  SaverVisibility visibility;
  EXPECT_TRUE(visibility.Seen()) << "before the system has said anything";
  for (const Step& s : steps) {
    DisplayState setting(kConsoleDisplayState, s.displayState);
    // The resume event also carries a display state of 0, so reading the setting without checking
    // wParam first would wrongly hide the saver. Session and other messages pass an lParam of 0,
    // which must not be followed as a pointer.
    EXPECT_EQ(visibility.Note(s.message, s.wParam, s.message == WM_POWERBROADCAST ? setting.lParam() : 0), s.noted)
        << s.what;
    EXPECT_EQ(visibility.Seen(), s.seen) << s.what;
  }
}

TEST(Win32SaverVisibility, ASettingOtherThanTheDisplaysStateChangesNothing) {
  SaverVisibility visibility;
  // The value 0 would mean a display switched off, so Seen stays true only if the setting's GUID
  // is compared.
  DisplayState other(kOtherSetting, 0);
  EXPECT_FALSE(visibility.Note(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, other.lParam()));
  EXPECT_TRUE(visibility.Seen());
}

}  // namespace
}  // namespace platform::win32
