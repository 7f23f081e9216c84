#pragma once
// Test media made on the spot: a BIN/CUE audio disc whose tracks are sine tones,
// and a tone detector for recorded 16-bit stereo sound.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

struct ToneTrack {
  double frequency;
  int32_t sectors;  // 75 per second
};

// Writes `<dir>/disc.bin` and `<dir>/disc.cue`; returns the path of the CUE sheet.
std::filesystem::path WriteDiscImage(const std::filesystem::path& dir,
                                     const std::vector<ToneTrack>& tracks);

// Writes a mono 16-bit wave file of a sine tone.
void WriteWaveFile(const std::filesystem::path& path, double frequency, double seconds);

// Relative strength of `frequency` in interleaved 16-bit stereo samples at
// 44.1 kHz (left channel): about 0.5 for a pure tone of that frequency, near 0
// for other tones and for silence.
double ToneStrength(const std::vector<int16_t>& stereo, double frequency);
// Mean absolute sample value.
double Loudness(const std::vector<int16_t>& stereo);

// A fresh empty directory under the system's temporary folder.
std::filesystem::path FreshDirectory(const std::string& name);

}  // namespace media_test
