#pragma once
// A fresh program on the fake backend: the fake platform with its private
// program folder, and every module global back at its start value.
#include <fstream>
#include <string>
#include <string_view>

#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/fake/fake_system.h"
#include "startup/zolen_b.h"

class TestProgram : public platform::fake::FakeSystem {
 public:
  TestProgram() {
    Zolen_B::Density = 0;
    Zolen_B::CursorX = 0;
    Zolen_B::CursorY = 0;
    Zolen_B::CursorState.reset();
    Zolen_B::ScratchResult = 0;
    Sound_02::BgmKind = 0;
    Sound_02::BgmRepeat = 0;
    Sound_02::BgmFile.clear();
    Sound_02::CDWatchOn = platform::kFalse;
    Sound_02::MciReturnBuffer = platform::FixedLength(u"", Sound_02::kMciReturnLength);
    Sound_02::MciErrorBuffer = platform::FixedLength(u"", Sound_02::kMciErrorLength);
    Sound_02::CDModeBuffer = platform::FixedLength(u"", Sound_02::kCDModeLength);
    Sound_02::MP3ModeBuffer = platform::FixedLength(u"", Sound_02::kMP3ModeLength);
    Sound_02::MciResult.clear();
  }

  // Writes `bytes` as the settings file.
  void WriteSettingsFile(std::string_view bytes) const {
    std::ofstream(Folder() / "Zolen.ini", std::ios::binary) << bytes;
  }
  std::string SettingsFileBytes() const {
    std::ifstream in(Folder() / "Zolen.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
