// The background music: the player the settings name, started and stopped.
#include "music/sound_02.h"
#include "platform/text/text_functions.h"

namespace Sound_02 {
namespace {

// A music file plays by its ending: "WAV" or "MP3", in any case.
std::u16string MusicFileEnding() { return platform::UCase(platform::Right(BgmFile, 3)); }

}  // namespace

BgmTimer StartBgm(platform::System& sys) {
  if (BgmKind == 1) {
    CDOpen(sys);
    return BgmTimer::kCDWatch;
  }
  if (BgmKind == 2) {
    const std::u16string ending = MusicFileEnding();
    if (ending == u"WAV") WavPlay(sys);
    if (ending == u"MP3") {
      MP3Play(sys);
      return BgmTimer::kMP3Loop;
    }
  }
  return BgmTimer::kNone;
}

void StopBgm(platform::System& sys, bool cdWatching) {
  if (cdWatching) CDStop(sys);
  if (BgmKind == 2) {
    const std::u16string ending = MusicFileEnding();
    if (ending == u"WAV") WavStop(sys);
    if (ending == u"MP3") MP3Stop(sys);
  }
}

}  // namespace Sound_02
