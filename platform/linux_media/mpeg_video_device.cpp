#include "platform/linux_media/mpeg_video_device.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/linux_media/file_rwops.h"
#include "platform/linux_media/mci_errors.h"

namespace platform::media {
namespace {

// The start of a play in milliseconds (0 without one), or the error code.
std::variant<int32_t, uint32_t> PlayStart(const PlayArgs& args) {
  if (args.to) return mci_error::kUnsupportedFunction;
  if (!args.from) return 0;
  int32_t fromMs = 0;
  const std::string& text = *args.from;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fromMs);
  if (error != std::errc() || end != text.data() + text.size() || fromMs < 0) {
    return mci_error::kBadInteger;
  }
  return fromMs;
}

uint32_t SetFormat(const MciCommand& command) {
  return command.timeFormat == TimeFormat::Milliseconds ? 0 : mci_error::kBadTimeFormat;
}

}  // namespace

std::variant<std::unique_ptr<MpegVideoDevice>, uint32_t> MpegVideoDevice::Open(
    const std::string& utf8Path, SoundOutput& output) {
  // Only a regular file, opened once: a pipe for the decoder would block for
  // ever. The decoder streams it, so any size will do.
  ReadableFile file = OpenForReading(utf8Path, Links::Follow, UINT64_MAX);
  if (!file.fd.valid()) return mci_error::kFileNotFound;
  const Readiness readiness = output.Request();
  if (readiness == Readiness::Failed) return mci_error::kHardware;
  std::unique_ptr<MpegVideoDevice> device(new MpegVideoDevice(output));
  if (readiness == Readiness::Open) {
    if (const uint32_t code = device->Load(std::move(file)); code != 0) return code;
    return device;
  }
  auto waiting = std::make_shared<ReadableFile>(std::move(file));
  output.WhenOpen(device.get(), [self = device.get(), waiting] {
    self->loadError_ = self->Load(std::move(*waiting));
    if (self->waitingPlayFrom_ && self->music_ != nullptr) self->Play(*self->waitingPlayFrom_, false);
    self->waitingPlayFrom_.reset();
  });
  return device;
}

uint32_t MpegVideoDevice::Load(ReadableFile file) {
  SDL_RWops* source = RWopsOver(std::move(file), output_.sdl());
  if (source == nullptr) return mci_error::kInvalidFile;
  music_ = output_.sdl().LoadMUS_RW(source, 1);
  return music_ == nullptr ? mci_error::kInvalidFile : 0;
}

MpegVideoDevice::~MpegVideoDevice() {
  output_.Forget(this);
  if (music_ == nullptr) return;
  Stop();
  output_.sdl().FreeMusic(music_);
}

uint32_t MpegVideoDevice::Execute(const MciCommand& command, std::string& answer) {
  {
    auto hold = output_.Hold();
    const bool opening = output_.HeldReadiness() == Readiness::Opening;
    if (opening || music_ == nullptr) return ExecuteWithoutMusic(command, answer, opening);
  }
  switch (command.verb) {
    case Verb::Play: {
      const auto start = PlayStart(command.play);
      if (const auto* code = std::get_if<uint32_t>(&start)) return *code;
      return Play(std::get<int32_t>(start), !command.play.from);
    }
    case Verb::Stop: Stop(); return 0;
    case Verb::Pause:
      if (Owns()) output_.sdl().PauseMusic();
      return 0;
    case Verb::Resume:
      if (Owns()) output_.sdl().ResumeMusic();
      return 0;
    case Verb::Set: return SetFormat(command);
    case Verb::Status: break;
    default: return mci_error::kUnsupportedFunction;
  }
  const bool playing = Owns() && output_.sdl().PlayingMusic() != 0;
  switch (command.status.item) {
    case StatusItem::Mode:
      answer = !playing ? "stopped" : output_.sdl().PausedMusic() != 0 ? "paused" : "playing";
      return 0;
    case StatusItem::Position:
      if (command.status.track) return mci_error::kUnsupportedFunction;
      answer = std::to_string(playing ? static_cast<int64_t>(output_.sdl().GetMusicPosition(music_) * 1000) : 0);
      return 0;
    case StatusItem::Length:
      if (command.status.track) return mci_error::kUnsupportedFunction;
      answer = std::to_string(static_cast<int64_t>(output_.sdl().MusicDuration(music_) * 1000));
      return 0;
    default:
      return mci_error::kUnsupportedFunction;
  }
}

uint32_t MpegVideoDevice::ExecuteWithoutMusic(const MciCommand& command, std::string& answer,
                                              bool opening) {
  // Once the output has failed or the file proved unplayable, only plays are refused.
  switch (command.verb) {
    case Verb::Play: {
      const auto start = PlayStart(command.play);
      if (const auto* code = std::get_if<uint32_t>(&start)) return *code;
      if (!opening) return WhyWithoutMusic();
      // Without a start, a play already asked for goes on from where it was to start.
      if (command.play.from || !waitingPlayFrom_) waitingPlayFrom_ = std::get<int32_t>(start);
      return 0;
    }
    case Verb::Stop: waitingPlayFrom_.reset(); return 0;
    case Verb::Pause:
    case Verb::Resume: return 0;
    case Verb::Set: return SetFormat(command);
    case Verb::Status: break;
    default: return mci_error::kUnsupportedFunction;
  }
  switch (command.status.item) {
    case StatusItem::Mode:
      answer = opening && waitingPlayFrom_ ? "playing" : "stopped";
      return 0;
    case StatusItem::Position:
      if (command.status.track) return mci_error::kUnsupportedFunction;
      answer = std::to_string(opening ? waitingPlayFrom_.value_or(0) : 0);
      return 0;
    case StatusItem::Length:
      return command.status.track ? mci_error::kUnsupportedFunction
                                  : opening ? mci_error::kDeviceNotReady : WhyWithoutMusic();
    default:
      return mci_error::kUnsupportedFunction;
  }
}

uint32_t MpegVideoDevice::WhyWithoutMusic() const {
  return loadError_ != 0 ? loadError_ : mci_error::kHardware;
}

uint32_t MpegVideoDevice::Play(int32_t fromMs, bool resume) {
  if (resume && Owns() && output_.sdl().PlayingMusic() != 0) {
    output_.sdl().ResumeMusic();
    return 0;
  }
  if (output_.sdl().PlayMusic(music_, 0) != 0) return mci_error::kInvalidFile;
  output_.musicOwner = this;
  if (fromMs > 0 && output_.sdl().SetMusicPosition(fromMs / 1000.0) != 0) {
    Stop();
    return mci_error::kOutOfRange;
  }
  return 0;
}

void MpegVideoDevice::Stop() {
  if (!Owns()) return;
  output_.sdl().HaltMusic();
  output_.musicOwner = nullptr;
}

}  // namespace platform::media
