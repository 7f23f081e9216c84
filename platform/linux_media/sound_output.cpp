#include "platform/linux_media/sound_output.h"

#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace platform::media {

struct SoundOutput::Shared {
  std::mutex mutex;
  std::condition_variable settled;
  OpenerState state;
  std::mutex streamMutex;
  std::vector<PcmSource*> streams;
};

namespace {

using Shared = SoundOutput::Shared;

// Opening and closing the output, on whichever thread, one at a time.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

void PostMix(void* shared, uint8_t* stream, int length) {
  auto* output = static_cast<Shared*>(shared);
  std::lock_guard lock(output->streamMutex);
  const auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * kOutputChannels);
  for (PcmSource* source : output->streams) {
    source->MixInto(reinterpret_cast<int16_t*>(stream), frames);
  }
}

bool OpenDevice(const SdlMixer& sdl) {
  // Audio only: the program's window system and signals stay its own.
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zolen");
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl.Init(MIX_INIT_MP3);
  // No format changes allowed: SDL converts to the device, the mix stays CD format.
  if (sdl.OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, 2048, nullptr, 0) == 0) return true;
  sdl.Quit();
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void CloseDevice(const SdlMixer& sdl) {
  sdl.SetPostMix(nullptr, nullptr);
  sdl.HaltChannel(-1);
  sdl.HaltMusic();
  sdl.CloseAudio();
  sdl.Quit();
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

void Settle(Shared& shared, const SdlMixer* sdl, bool opened) {
  OpenerState::Outcome outcome = OpenerState::Outcome::Nothing;
  {
    std::lock_guard lock(shared.mutex);
    outcome = shared.state.Opened(opened);
    if (outcome == OpenerState::Outcome::Use) {
      sdl->SetPostMix(&PostMix, &shared);
      for (OpenerState::Work& work : shared.state.TakeWork()) work();
    }
  }
  shared.settled.notify_all();
  // Given up or abandoned meanwhile: nobody else uses the output, and nobody waits for its closing.
  if (outcome == OpenerState::Outcome::Close) CloseDevice(*sdl);
}

// On a thread of SDL's own, which frees what SDL keeps for a thread when it ends.
int OpenOnSdlThread(void* handed) {
  const std::unique_ptr<std::shared_ptr<Shared>> shared(static_cast<std::shared_ptr<Shared>*>(handed));
  std::lock_guard library(LibraryMutex());
  const SdlMixer& sdl = LoadedSdlMixer();
  Settle(**shared, &sdl, OpenDevice(sdl));
  return 0;
}

void Open(const std::shared_ptr<Shared>& shared) {
  const SdlMixer* sdl = LoadSdlMixer([&] {
    std::lock_guard lock(shared->mutex);
    return shared->state.Settled();
  });
  if (sdl != nullptr) {
    auto handed = std::make_unique<std::shared_ptr<Shared>>(shared);
    if (SDL_Thread* thread = sdl->CreateThread(&OpenOnSdlThread, "zolen-sound", handed.get())) {
      handed.release();
      sdl->DetachThread(thread);
      return;
    }
  }
  Settle(*shared, sdl, false);
}

void Watch(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  if (shared->settled.wait_for(lock, kOpenTimeout, [&] { return shared->state.Settled(); })) return;
  if (shared->state.GiveUp()) {
    std::fprintf(stderr, "Zolen: no sound, the sound output did not open within %lld seconds\n",
                 static_cast<long long>(kOpenTimeout.count()));
  }
}

// A detached thread that takes no signals: they stay the main thread's.
template <typename Function>
void StartDetached(Function function) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread(std::move(function)).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

SoundOutput::SoundOutput() : shared_(std::make_shared<Shared>()) {}

SoundOutput::~SoundOutput() {
  bool close = false;
  {
    std::lock_guard lock(shared_->mutex);
    close = shared_->state.Abandon();
  }
  shared_->settled.notify_all();
  if (!close) return;
  std::lock_guard library(LibraryMutex());
  CloseDevice(sdl());
}

Readiness SoundOutput::Request() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->state.Request()) {
    // Both hold the shared part: neither is ever waited for.
    StartDetached([shared = shared_] { Open(shared); });
    StartDetached([shared = shared_] { Watch(shared); });
  }
  return shared_->state.readiness();
}

bool SoundOutput::WhenOpen(const void* owner, OpenerState::Work work) {
  Request();
  Readiness readiness = Readiness::Untried;
  {
    std::lock_guard lock(shared_->mutex);
    readiness = shared_->state.readiness();
    if (readiness == Readiness::Opening) shared_->state.Keep(owner, std::move(work));
  }
  if (readiness == Readiness::Open) work();
  return readiness != Readiness::Failed;
}

void SoundOutput::Forget(const void* owner) {
  std::lock_guard lock(shared_->mutex);
  shared_->state.Forget(owner);
}

std::unique_lock<std::mutex> SoundOutput::Hold() { return std::unique_lock(shared_->mutex); }

Readiness SoundOutput::HeldReadiness() const { return shared_->state.readiness(); }

Readiness SoundOutput::CurrentReadiness() {
  std::lock_guard lock(shared_->mutex);
  return shared_->state.readiness();
}

void SoundOutput::AddStream(PcmSource* source) {
  std::lock_guard lock(shared_->streamMutex);
  shared_->streams.push_back(source);
}

void SoundOutput::RemoveStream(PcmSource* source) {
  std::lock_guard lock(shared_->streamMutex);
  std::erase(shared_->streams, source);
}

}  // namespace platform::media
