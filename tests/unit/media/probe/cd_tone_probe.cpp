// Plays a disc image through the cdaudio device with the saver's CD player, for
// the end-to-end test that records the sound output.
//   cd_tone_probe DISC.cue STEP...
// opens the device and runs one watch tick (which starts the disc), then the
// steps in order: "wait:SECONDS", "next", "prev", "watch", "stop". It prints the
// current track after each step.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/fake/fake_dialog_toolkit.h"
#include "platform/fake/fake_os_services.h"
#include "platform/fake/fake_windowing.h"
#include "platform/graphics/gdi.h"
#include "platform/linux_media/media_backend.h"
#include "platform/runtime/random.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: cd_tone_probe DISC.cue [wait:SECONDS|next|prev|watch|stop]...\n";
    return 2;
  }
  const auto media = platform::media::MakeMultimedia({argv[1]});
  platform::fake::FakeWindowing windowing;
  platform::fake::FakeOsServices os;
  platform::Gdi gdi;
  platform::Random random([] { return 0.0; });
  platform::fake::FakeDialogToolkit dialogs(windowing);
  platform::System sys{windowing, os, *media, gdi, random, dialogs};

  auto currentTrack = [&] {
    std::u16string question = u"status cdaudio current track";
    return platform::ToUtf8(Sound_02::MciQuery(sys, question));
  };
  Sound_02::CDOpen(sys);
  Sound_02::CDWatch(sys);
  std::cout << "started " << currentTrack() << " watch " << Sound_02::CDWatchOn << std::endl;
  for (int i = 2; i < argc; ++i) {
    const std::string step = argv[i];
    if (step.starts_with("wait:")) {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(step.substr(5))));
    } else if (step == "next") {
      Sound_02::CDNextTrack(sys);
    } else if (step == "prev") {
      Sound_02::CDPrevTrack(sys);
    } else if (step == "watch") {
      Sound_02::CDWatch(sys);
    } else if (step == "stop") {
      Sound_02::CDStop(sys);
    } else {
      std::cerr << "unknown step: " << step << "\n";
      return 2;
    }
    std::cout << step << " " << currentTrack() << std::endl;
  }
  return 0;
}
