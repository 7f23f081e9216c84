// The music-file player: an MP3 file through the MPEGVideo device under the
// alias MP3Play, restarted by the loop timer; a wave file looping by itself.
#include "music/mci_buffer_call.h"
#include "music/sound_02.h"
#include "startup/zolen_b.h"

namespace Sound_02 {
namespace {

constexpr std::size_t kOpenCommandLength = 255;

uint32_t SendPlain(platform::System& sys, const std::string& command) {
  return sys.media.mciSendStringA(command.c_str(), nullptr, 0, 0);
}

}  // namespace

void MP3Play(platform::System& sys) {
  // Shorter commands are padded with spaces and longer ones cut at 255 units. The fixed parts take
  // 36, which leaves 219 for the path.
  const std::u16string command = platform::FixedLength(
      u"open \"" + BgmFile + u"\" type MPEGVideo Alias MP3Play", kOpenCommandLength);
  // The alias exists only once the open has succeeded, so play depends on its result.
  if (SendPlain(sys, platform::ToAnsi(command)) == 0) SendPlain(sys, "play MP3Play");
}

platform::Boolean MP3IsPlaying(platform::System& sys) {
  SendWithBuffer(sys.media, u"status MP3Play mode", MP3ModeBuffer, kMP3ModeLength);
  // Only the first seven units count, because the rest of the buffer holds the terminator and
  // padding.
  return platform::ToBoolean(MP3ModeBuffer.compare(0, 7, u"playing") == 0);
}

void MP3Loop(platform::System& sys) {
  if (MP3IsPlaying(sys) == platform::kFalse) {
    SendPlain(sys, "stop MP3Play");
    // "from 0" rewinds; a plain play would continue from the end position.
    SendPlain(sys, "play MP3Play from 0");
  }
}

void MP3Stop(platform::System& sys) {
  SendPlain(sys, "stop MP3Play");
  SendPlain(sys, "close MP3Play");
}

void WavPlay(platform::System& sys) {
  // Without an output device nothing starts and ScratchResult keeps its value.
  if (static_cast<int32_t>(sys.media.waveOutGetNumDevs()) <= 0) return;
  Zolen_B::ScratchResult = sys.media.PlaySoundA(platform::ToAnsi(BgmFile).c_str(), 0,
                                                platform::SND_ASYNC | platform::SND_LOOP);
}

void WavStop(platform::System& sys) {
  // A null sound name ends the looping sound.
  Zolen_B::ScratchResult = sys.media.PlaySoundA(nullptr, 0, 0);
}

}  // namespace Sound_02
