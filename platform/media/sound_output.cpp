/*
 * Opens the audio device on first demand and lets registered sources add their samples to each
 * finished mix. The mixer calls PostMix from its audio thread, so the source list is shared under
 * `streamMutex_`.
 */
#include "platform/media/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform::media {

SoundOutput::~SoundOutput() {
  if (state_ != State::Open) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::Open() {
  if (state_ != State::Untried) return state_ == State::Open;
  // Set before the first attempt, so each early return leaves Failed and later calls do not retry.
  state_ = State::Failed;
  // Audio only: the program's window system and signals stay its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zolen");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);
  // No format changes allowed: SDL converts to the device, the mix stays CD format.
  if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, 2048, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_SetPostMix(&SoundOutput::PostMix, this);
  state_ = State::Open;
  return true;
}

void SoundOutput::AddStream(PcmSource* source) {
  std::lock_guard lock(streamMutex_);
  streams_.push_back(source);
}

void SoundOutput::RemoveStream(PcmSource* source) {
  // Waits for a running PostMix, so `source` is no longer in use once this returns.
  std::lock_guard lock(streamMutex_);
  std::erase(streams_, source);
}

void SoundOutput::PostMix(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SoundOutput*>(self);
  std::lock_guard lock(output->streamMutex_);
  // `length` counts bytes: with two channels, 8192 bytes are 2048 frames.
  const auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * kOutputChannels);
  for (PcmSource* source : output->streams_) {
    source->MixInto(reinterpret_cast<int16_t*>(stream), frames);
  }
}

}  // namespace platform::media
