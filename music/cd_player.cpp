// The audio-CD player: opening and closing the cdaudio device, the watch that
// keeps the disc playing, and the track keys.
#include <optional>

#include "music/mci_buffer_call.h"
#include "music/sound_02.h"
#include "platform/text/numbers.h"
#include "platform/text/text_functions.h"
#include "startup/zolen_b.h"

namespace Sound_02 {
namespace {

// Sends a command that needs no answer text. Only the return code is kept, in ScratchResult, where
// the next command overwrites it.
void SendPlain(platform::System& sys, const char* command) {
  Zolen_B::ScratchResult = static_cast<int32_t>(sys.media.mciSendStringA(command, nullptr, 0, 0));
}

// Looks for "ERR" anywhere in the upper-cased answer, so "Error 5" counts as an error but an empty
// answer does not.
bool IsErrorAnswer(const std::u16string& answer) {
  return platform::UCase(answer).find(u"ERR") != std::u16string::npos;
}

std::u16string PositionQuestion(int32_t track) {
  return u"status cdaudio position track " + platform::FormatDecimal(track);
}

void PlayFrom(platform::System& sys, std::u16string& startPosition) {
  std::u16string device = u"cdaudio";
  std::u16string noEnd;
  MciPlay(sys, device, startPosition, noEnd);
}

// The body of one watch tick; nullopt stands for a run-time failure.
std::optional<bool> WatchTick(platform::System& sys) {
  std::u16string question = u"status cdaudio current track";
  const std::u16string currentTrack = MciQuery(sys, question);
  if (IsErrorAnswer(currentTrack)) return false;
  question = u"status cdaudio number of tracks";
  if (IsErrorAnswer(MciQuery(sys, question))) return false;

  Zolen_B::ScratchResult = static_cast<int32_t>(
      SendWithBuffer(sys.media, u"status cdaudio mode", CDModeBuffer, kCDModeLength - 1));
  // Only the first seven characters, the length of "stopped", are compared, so whatever follows in
  // the buffer does not matter.
  const bool stopped = CDModeBuffer.compare(0, 7, u"stopped") == 0;

  // With BgmRepeat at 0 no track is singled out: a stopped disc is started again with empty start
  // and end positions, and a playing one is left alone.
  if (BgmRepeat == 0) {
    if (stopped) {
      std::u16string device = u"cdaudio";
      std::u16string none;
      MciPlay(sys, device, none, none);
    }
    return true;
  }
  const std::optional<double> track = platform::ParseNumber(currentTrack);
  if (!track) return std::nullopt;
  // With BgmRepeat 5, a disc that has run on into track 6, or has stopped, is sent back to the
  // start of track 5.
  if (*track != BgmRepeat || stopped) {
    question = PositionQuestion(BgmRepeat);
    std::u16string position = MciQuery(sys, question);
    PlayFrom(sys, position);
  }
  return true;
}

// Resume-next: a step that fails is skipped and the next one runs.
void JumpTrack(platform::System& sys, int32_t step) {
  // Stays 0 when the answer gives no 16-bit number, so a step of +1 then asks for track 1.
  int16_t t = 0;
  std::u16string position;
  std::u16string question = u"status cdaudio current track";
  const std::u16string answer = MciQuery(sys, question);
  if (auto rounded = platform::RoundToInt16(platform::ReadLeadingNumber(answer))) t = *rounded;
  // From track 4 a step of +1 asks for the position of track 5. If the sum leaves the 16-bit
  // range, as 32767 + 1 does, position stays empty and PlayFrom still runs.
  if (auto target = platform::RoundToInt16(static_cast<double>(t) + step)) {
    question = PositionQuestion(*target);
    position = MciQuery(sys, question);
  }
  PlayFrom(sys, position);
}

}  // namespace

// The device must be open before its time format can be set. In tmsf, positions are given as
// track, minute, second and frame. ScratchResult ends up with the code of the second command.
void CDOpen(platform::System& sys) {
  SendPlain(sys, "open cdaudio");
  SendPlain(sys, "set cdaudio time format tmsf");
}

void CDStop(platform::System& sys) {
  SendPlain(sys, "stop cdaudio");
  SendPlain(sys, "close cdaudio");
}

// The flag is on while the tick runs and then takes its result. An error answer and a run-time
// failure both switch it off.
void CDWatch(platform::System& sys) {
  CDWatchOn = platform::kTrue;
  CDWatchOn = platform::ToBoolean(WatchTick(sys).value_or(false));
}

void CDPrevTrack(platform::System& sys) { JumpTrack(sys, -1); }

void CDNextTrack(platform::System& sys) { JumpTrack(sys, +1); }

}  // namespace Sound_02
