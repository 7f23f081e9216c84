#pragma once
// The real multimedia services: MCI command strings for the cdaudio device and
// the MPEGVideo device type, MCI error texts, wave sounds.
//
// Sound goes to the system's default audio output (the sound server's default
// sink) and is opened on the first command that needs it. Without an output,
// opening a music file and playing the CD fail with an error code, wave sounds
// report failure and waveOutGetNumDevs gives 0. The CD is the system's default
// drive; without a drive `open cdaudio` fails, without a disc the status
// questions fail and the mode is "not ready".
#include <memory>
#include <string>

#include "platform/multimedia.h"

namespace platform::media {

struct MediaOptions {
  // Empty: the default drive; otherwise a .cue/.bin image path.
  std::string cdSource;
};

std::unique_ptr<platform::Multimedia> MakeMultimedia(const MediaOptions& options = {});

}  // namespace platform::media
