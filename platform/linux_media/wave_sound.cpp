#include "platform/linux_media/wave_sound.h"

#include <memory>
#include <utility>

#include "platform/linux_media/file_rwops.h"
#include "platform/multimedia.h"

namespace platform::media {
namespace {

constexpr int kWaveChannel = 0;

}  // namespace

WaveSound::~WaveSound() { Stop(); }

int32_t WaveSound::Play(const char* utf8Path, uint32_t flags) {
  Stop();
  if (utf8Path == nullptr) return 1;
  if ((flags & SND_ASYNC) == 0 || output_.Request() == Readiness::Failed) return 0;
  // Loaded whole: a file beyond the cap is refused like an unreadable one.
  ReadableFile file = OpenForReading(utf8Path, Links::Follow, kMaxWaveFileBytes);
  if (!file.fd.valid()) return 0;
  const int loops = (flags & SND_LOOP) != 0 ? -1 : 0;
  if (output_.CurrentReadiness() == Readiness::Open) return Start(std::move(file), loops) ? 1 : 0;
  auto waiting = std::make_shared<ReadableFile>(std::move(file));
  return output_.WhenOpen(this, [this, waiting, loops] { Start(std::move(*waiting), loops); }) ? 1 : 0;
}

bool WaveSound::Start(ReadableFile file, int loops) {
  SDL_RWops* source = RWopsOver(std::move(file), output_.sdl());
  if (source == nullptr) return false;
  chunk_ = output_.sdl().LoadWAV_RW(source, 1);
  if (chunk_ == nullptr) return false;
  if (output_.sdl().PlayChannel(kWaveChannel, chunk_, loops) >= 0) return true;
  output_.sdl().FreeChunk(chunk_);
  chunk_ = nullptr;
  return false;
}

void WaveSound::Stop() {
  output_.Forget(this);
  if (chunk_ == nullptr) return;
  output_.sdl().HaltChannel(kWaveChannel);
  output_.sdl().FreeChunk(chunk_);
  chunk_ = nullptr;
}

}  // namespace platform::media
