// The MCI command interpreter with its real devices: a disc image for cdaudio,
// a small wave file for MPEGVideo, and SDL's dummy audio driver, so that
// nothing is heard. One command per input line; every answer fits its buffer.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "platform/media/media_backend.h"
#include "tests/unit/media/disc_image.h"

namespace {

constexpr std::size_t kMaxCommands = 32;
constexpr std::array<uint32_t, 4> kBufferLengths = {0, 1, 8, 256};

std::string& DiscSource() {
  static std::string source;
  return source;
}

void CheckAnswer(const std::vector<char>& buffer, uint32_t length) {
  if (length == 0) return;
  const auto nul = std::find(buffer.begin(), buffer.begin() + length, '\0');
  if (nul == buffer.begin() + length) std::abort();
  if (std::any_of(buffer.begin() + length, buffer.end(), [](char c) { return c != '\x55'; }))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto& folder = fuzz::ScratchFolder();
  // Paths in the commands are relative to this folder (see below).
  if (chdir(folder.c_str()) != 0) std::abort();
  DiscSource() = media_test::WriteDiscImage(folder, {{440, 20}, {880, 10}}).string();
  media_test::WriteWaveFile(folder / "tone.wav", 440, 0.05);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // No '/': every file named stays inside the scratch folder, so no device,
  // pipe or large file of the machine is ever opened.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::replace(text.begin(), text.end(), '/', '_');

  auto media = platform::media::MakeMultimedia({DiscSource()});
  std::string_view rest = text;
  for (std::size_t n = 0; n < kMaxCommands && !rest.empty(); ++n) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string command(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));

    const uint32_t length = kBufferLengths[n % kBufferLengths.size()];
    std::vector<char> buffer(length + 8, '\x55');
    const uint32_t code =
        media->mciSendStringA(command.c_str(), length ? buffer.data() : nullptr, length, 0);
    if (code == 0) CheckAnswer(buffer, length);

    std::vector<char> message(64 + 8, '\x55');
    if (media->mciGetErrorStringA(code, message.data(), 64) != 0) CheckAnswer(message, 64);
  }
  return 0;
}
