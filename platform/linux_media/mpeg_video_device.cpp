/*
 * Plays one music file per device through the mixer's single music slot. Open loads the file,
 * Execute then dispatches the commands, and output_.musicOwner records which device holds the
 * slot. Play takes the slot from whoever had it; Stop acts only while this device still owns it,
 * so it cannot silence another one.
 */
#include "platform/linux_media/mpeg_video_device.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/linux_media/file_rwops.h"
#include "platform/linux_media/mci_errors.h"

namespace platform::media {

std::variant<std::unique_ptr<MpegVideoDevice>, uint32_t> MpegVideoDevice::Open(
    const std::string& utf8Path, SoundOutput& output) {
  // Only a regular file, opened once: a pipe for the decoder would block for
  // ever. The decoder streams it, so any size will do.
  ReadableFile file = OpenForReading(utf8Path, Links::Follow, UINT64_MAX);
  if (!file.fd.valid()) return mci_error::kFileNotFound;
  if (!output.Open()) return mci_error::kHardware;
  SDL_RWops* source = RWopsOver(std::move(file), output.sdl());
  if (source == nullptr) return mci_error::kInvalidFile;
  // The 1 hands source over to the mixer, which closes it on failure too, so no path here frees
  // it.
  Mix_Music* music = output.sdl().LoadMUS_RW(source, 1);
  if (music == nullptr) return mci_error::kInvalidFile;
  return std::unique_ptr<MpegVideoDevice>(new MpegVideoDevice(music, output));
}

MpegVideoDevice::~MpegVideoDevice() {
  // Stopping first clears musicOwner, which would otherwise point at a destroyed device.
  Stop();
  output_.sdl().FreeMusic(music_);
}

uint32_t MpegVideoDevice::Execute(const MciCommand& command, std::string& answer) {
  switch (command.verb) {
    case Verb::Play: return Play(command.play);
    case Verb::Stop: Stop(); return 0;
    case Verb::Pause:
      if (Owns()) output_.sdl().PauseMusic();
      return 0;
    case Verb::Resume:
      if (Owns()) output_.sdl().ResumeMusic();
      return 0;
    case Verb::Set:
      return command.timeFormat == TimeFormat::Milliseconds ? 0 : mci_error::kBadTimeFormat;
    case Verb::Status: break;
    default: return mci_error::kUnsupportedFunction;
  }
  // Another device's music in the slot counts as stopped here. Paused music still counts as
  // playing to the mixer, so the mode asks PausedMusic second.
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

uint32_t MpegVideoDevice::Play(const PlayArgs& args) {
  if (args.to) return mci_error::kUnsupportedFunction;
  int32_t fromMs = 0;
  if (args.from) {
    const std::string& text = *args.from;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fromMs);
    // The whole word must be a number: 12x stops early, 3000000000 overflows int32_t, and -5
    // parses but is negative.
    if (error != std::errc() || end != text.data() + text.size() || fromMs < 0) {
      return mci_error::kBadInteger;
    }
  } else if (Owns() && output_.sdl().PlayingMusic() != 0) {
    // Play without a start position continues the running or paused music in place instead of
    // starting over.
    output_.sdl().ResumeMusic();
    return 0;
  }
  if (output_.sdl().PlayMusic(music_, 0) != 0) return mci_error::kInvalidFile;
  output_.musicOwner = this;
  // Seeking acts on music already started, so it follows PlayMusic: 2500 becomes 2.5 seconds. If
  // it fails, the music is halted, so a refused command does not go on sounding from the start.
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
