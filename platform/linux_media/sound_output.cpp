/*
 * Opens the mixer once, closes it on destruction, and mixes registered PCM streams into its
 * output. Open installs the hook through which the audio thread calls PostMix; the stream list is
 * shared with that thread and guarded by streamMutex_.
 */
#include "platform/linux_media/sound_output.h"

namespace platform::media {

SoundOutput::~SoundOutput() {
  if (state_ != State::Open) return;
  // The hook is taken out first, so the audio thread no longer calls into this object during the
  // rest.
  sdl_->SetPostMix(nullptr, nullptr);
  sdl_->HaltChannel(-1);
  sdl_->HaltMusic();
  sdl_->CloseAudio();
  sdl_->Quit();
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::Open() {
  if (state_ != State::Untried) return state_ == State::Open;
  // Set in advance, so the early returns below all leave a remembered failure.
  state_ = State::Failed;
  const SdlMixer* sdl = LoadSdlMixer();
  if (!sdl) return false;
  // Audio only: the program's window system and signals stay its own.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zolen");
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl->Init(MIX_INIT_MP3);
  // No format changes allowed: SDL converts to the device, the mix stays CD format.
  if (sdl->OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, 2048, nullptr, 0) != 0) {
    sdl->Quit();
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdl->SetPostMix(&SoundOutput::PostMix, this);
  sdl_ = sdl;
  state_ = State::Open;
  return true;
}

void SoundOutput::AddStream(PcmSource* source) {
  std::lock_guard lock(streamMutex_);
  streams_.push_back(source);
}

void SoundOutput::RemoveStream(PcmSource* source) {
  std::lock_guard lock(streamMutex_);
  std::erase(streams_, source);
}

void SoundOutput::PostMix(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SoundOutput*>(self);
  // Held for the whole mix, which makes RemoveStream wait for it; a MixInto that added or removed
  // a stream would deadlock.
  std::lock_guard lock(output->streamMutex_);
  // 8192 bytes are 2048 frames of two 2-byte samples.
  const auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * kOutputChannels);
  for (PcmSource* source : output->streams_) {
    source->MixInto(reinterpret_cast<int16_t*>(stream), frames);
  }
}

}  // namespace platform::media
