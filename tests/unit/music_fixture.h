#pragma once
// A fake system for the music tests, with the music module's state reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/sound_02.h"
#include "platform/fake/fake_dialog_toolkit.h"
#include "platform/fake/fake_multimedia.h"
#include "platform/fake/fake_os_services.h"
#include "platform/fake/fake_windowing.h"
#include "platform/gdi.h"
#include "platform/random.h"
#include "startup/zolen_b.h"

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sound_02::BgmKind = 0;
    Sound_02::BgmRepeat = 0;
    Sound_02::BgmFile.clear();
    Sound_02::CDWatchOn = platform::kFalse;
    Sound_02::MciReturnBuffer = platform::FixedLength(u"", Sound_02::kMciReturnLength);
    Sound_02::MciErrorBuffer = platform::FixedLength(u"", Sound_02::kMciErrorLength);
    Sound_02::CDModeBuffer = platform::FixedLength(u"", Sound_02::kCDModeLength);
    Sound_02::MP3ModeBuffer = platform::FixedLength(u"", Sound_02::kMP3ModeLength);
    Sound_02::MciResult.clear();
    Zolen_B::ScratchResult = 0;
  }

  std::vector<std::string> Commands() const { return media.Commands(); }

  platform::fake::FakeWindowing windowing;
  platform::fake::FakeOsServices os;
  platform::fake::FakeMultimedia media;
  platform::Gdi gdi;
  platform::Random random{[] { return 0.0; }};
  platform::fake::FakeDialogToolkit dialogs{windowing};
  platform::System sys{windowing, os, media, gdi, random, dialogs};
};
