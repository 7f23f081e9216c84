/*
 * Generates sound of a known frequency and measures how much of it comes back. The disc and wave
 * writers share one sine source and put out each value byte by byte, low byte first, so the files
 * do not depend on the host's byte order. The tone measure is relative to the signal's energy and
 * so ignores volume; the loudness measure is absolute and can tell silence from sound.
 */
#include "tests/unit/media/disc_image.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include <unistd.h>

namespace media_test {
namespace {

constexpr int kRate = 44100;

void PutLe16(std::ofstream& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.put(static_cast<char>(u & 0xff));
  out.put(static_cast<char>(u >> 8));
}

void PutLe32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

int16_t Sine(double frequency, int64_t n) {
  // The peak of 9000 stays well inside the 16-bit range. Callers count n from 0, so each track
  // starts at phase zero.
  return static_cast<int16_t>(
      std::lround(9000.0 * std::sin(2.0 * std::numbers::pi * frequency * n / kRate)));
}

}  // namespace

std::filesystem::path WriteDiscImage(const std::filesystem::path& dir,
                                     const std::vector<ToneTrack>& tracks) {
  std::ofstream bin(dir / "disc.bin", std::ios::binary);
  std::ofstream cue(dir / "disc.cue");
  cue << "FILE \"disc.bin\" BINARY\n";
  int32_t start = 0;
  int number = 1;
  for (const ToneTrack& track : tracks) {
    char line[64];
    // The index is minute:second:frame from the start of the BIN file. With 75-sector tracks the
    // third has start 150 and is written as 00:02:00.
    std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n", number++,
                  start / (75 * 60), start / 75 % 60, start % 75);
    cue << line;
    // A sector holds 588 stereo frames, and 75 × 588 = 44100, one second.
    const int64_t frames = int64_t{track.sectors} * 588;
    for (int64_t n = 0; n < frames; ++n) {
      const int16_t s = Sine(track.frequency, n);
      PutLe16(bin, s);
      PutLe16(bin, s);
    }
    start += track.sectors;
  }
  return dir / "disc.cue";
}

void WriteWaveFile(const std::filesystem::path& path, double frequency, double seconds) {
  const auto frames = static_cast<uint32_t>(seconds * kRate);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The size leaves out the first 8 bytes: 36 bytes of remaining header, plus two bytes for each
  // mono sample.
  PutLe32(out, 36 + frames * 2);
  out.write("WAVEfmt ", 8);
  PutLe32(out, 16);
  PutLe16(out, 1);  // PCM
  PutLe16(out, 1);  // mono
  PutLe32(out, kRate);
  PutLe32(out, kRate * 2);
  PutLe16(out, 2);
  PutLe16(out, 16);
  out.write("data", 4);
  PutLe32(out, frames * 2);
  for (uint32_t n = 0; n < frames; ++n) PutLe16(out, Sine(frequency, n));
}

double ToneStrength(const std::vector<int16_t>& stereo, double frequency) {
  // Goertzel on the left channel, normalised by the signal's energy.
  const double w = 2.0 * std::numbers::pi * frequency / kRate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0, energy = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < stereo.size(); i += 2, ++count) {
    const double x = stereo[i];
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += x * x;
  }
  // Without samples or energy the division below would be 0 by 0.
  if (count == 0 || energy == 0) return 0;
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // A sine of amplitude A over N frames has power near (A·N/2)² and energy near A²·N/2, so the
  // quotient is about 0.5 at any volume or length.
  return power / (energy * static_cast<double>(count));
}

double Loudness(const std::vector<int16_t>& stereo) {
  if (stereo.empty()) return 0;
  double sum = 0;
  for (const int16_t s : stereo) sum += std::abs(static_cast<double>(s));
  return sum / static_cast<double>(stereo.size());
}

std::filesystem::path FreshDirectory(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("zolen-" + name + "-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart, but ids are reused, so remains of an earlier run
  // must go first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace media_test
