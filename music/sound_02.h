#pragma once
// Sound_02, the music module: the music settings, the MCI channel, the audio-CD
// player, the music-file player and the background music made of them.
#include <cstdint>
#include <string>

#include "platform/text/ansi_text.h"
#include "platform/system.h"
#include "platform/types.h"

namespace Sound_02 {

// 0 no music, 1 audio CD, 2 music file.
inline int16_t BgmKind = 0;
// The CD track to repeat; 0 for the whole disc.
inline int16_t BgmRepeat = 0;
// Full path of the music file.
inline std::u16string BgmFile;
// Verdict of the last CD watch tick.
inline platform::Boolean CDWatchOn = platform::kFalse;

// Fixed-length buffers handed to the multimedia services.
inline constexpr std::size_t kMciReturnLength = 512;
inline constexpr std::size_t kMciErrorLength = 256;
inline constexpr std::size_t kCDModeLength = 256;
inline constexpr std::size_t kMP3ModeLength = 30;
inline std::u16string MciReturnBuffer = platform::FixedLength(u"", kMciReturnLength);
inline std::u16string MciErrorBuffer = platform::FixedLength(u"", kMciErrorLength);
inline std::u16string CDModeBuffer = platform::FixedLength(u"", kCDModeLength);
inline std::u16string MP3ModeBuffer = platform::FixedLength(u"", kMP3ModeLength);
// The result that MciQuery and MciPlay hand to MciSend: the last answer or error text.
inline std::u16string MciResult;

// The MCI channel.
int32_t MciSend(platform::System& sys, std::u16string& command, std::u16string& result);
std::u16string MciQuery(platform::System& sys, std::u16string& command);
// An empty position is left out of the command.
int32_t MciPlay(platform::System& sys, std::u16string& device, std::u16string& startPosition,
                std::u16string& endPosition);

// The audio-CD player.
void CDOpen(platform::System& sys);
void CDStop(platform::System& sys);
void CDWatch(platform::System& sys);
void CDPrevTrack(platform::System& sys);
void CDNextTrack(platform::System& sys);

// The background music the settings name: the CD or the music file by its
// ending. StartBgm names the timer the saver must run for it; StopBgm stops
// the CD when its watch still runs, then the music file.
enum class BgmTimer { kNone, kCDWatch, kMP3Loop };
BgmTimer StartBgm(platform::System& sys);
void StopBgm(platform::System& sys, bool cdWatching);

// The music-file player.
void MP3Play(platform::System& sys);
platform::Boolean MP3IsPlaying(platform::System& sys);
void MP3Loop(platform::System& sys);
void MP3Stop(platform::System& sys);
void WavPlay(platform::System& sys);
void WavStop(platform::System& sys);

}  // namespace Sound_02
