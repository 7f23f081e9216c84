#pragma once
// Sound_02, the music module: the music settings and the players.
#include <cstdint>
#include <string>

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

}  // namespace Sound_02
