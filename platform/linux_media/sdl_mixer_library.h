#pragma once
// SDL2 and SDL2_mixer, loaded when sound is first wanted: a saver without music
// maps neither them nor the forty-odd libraries they bring, which makes its
// start faster and its memory smaller. The headers give the functions' types.
#include <SDL.h>
#include <SDL_mixer.h>

namespace platform::media {

struct SdlMixer {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_AllocRW) AllocRW;
  decltype(&SDL_FreeRW) FreeRW;
  decltype(&SDL_SetError) SetError;
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_SetPostMix) SetPostMix;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_PlayChannel) PlayChannel;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_PauseMusic) PauseMusic;
  decltype(&Mix_ResumeMusic) ResumeMusic;
  decltype(&Mix_PlayingMusic) PlayingMusic;
  decltype(&Mix_PausedMusic) PausedMusic;
  decltype(&Mix_SetMusicPosition) SetMusicPosition;
  decltype(&Mix_GetMusicPosition) GetMusicPosition;
  decltype(&Mix_MusicDuration) MusicDuration;
};

// The functions, the libraries loaded on the first call and kept until the
// process ends; nullptr when a library or a function is missing (said once on
// standard error).
const SdlMixer* LoadSdlMixer();

}  // namespace platform::media
