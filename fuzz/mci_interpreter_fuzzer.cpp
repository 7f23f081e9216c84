// The MCI command interpreter with its real devices: a disc image for cdaudio,
// a small wave file for MPEGVideo, and SDL's dummy audio driver, so that
// nothing is heard. One command per input line; every answer fits its buffer.
// The interpreter lives as long as the process, as in the program; whatever an
// input opened is closed again after it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "platform/linux_media/media_backend.h"
#include "platform/linux_media/mci_command.h"
#include "tests/unit/media/disc_image.h"

namespace {

using platform::media::LowerAscii;

constexpr std::size_t kMaxCommands = 32;
constexpr std::array<uint32_t, 4> kBufferLengths = {0, 1, 8, 256};

std::unique_ptr<platform::Multimedia>& Media() {
  static std::unique_ptr<platform::Multimedia> media;
  return media;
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
  const auto disc = media_test::WriteDiscImage(folder, {{440, 20}, {880, 10}});
  media_test::WriteWaveFile(folder / "tone.wav", 440, 0.05);
  Media() = platform::media::MakeMultimedia({disc.string()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // No '/': every file named stays inside the scratch folder, so no device,
  // pipe or large file of the machine is ever opened.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::replace(text.begin(), text.end(), '/', '_');

  platform::Multimedia& media = *Media();
  std::set<std::string> opened;
  std::string_view rest = text;
  for (std::size_t n = 0; n < kMaxCommands && !rest.empty(); ++n) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string command(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));

    const uint32_t length = kBufferLengths[n % kBufferLengths.size()];
    std::vector<char> buffer(length + 8, '\x55');
    const uint32_t code =
        media.mciSendStringA(command.c_str(), length ? buffer.data() : nullptr, length, 0);
    if (code == 0) CheckAnswer(buffer, length);
    if (code == 0) {
      const auto parsed = platform::media::ParseMciCommand(command.c_str());
      const auto& done = std::get<platform::media::MciCommand>(parsed);
      if (done.verb == platform::media::Verb::Open)
        opened.insert(LowerAscii(done.open.alias.empty() ? done.device : done.open.alias));
      if (done.verb == platform::media::Verb::Close) opened.erase(LowerAscii(done.device));
    }

    std::vector<char> message(64 + 8, '\x55');
    if (media.mciGetErrorStringA(code, message.data(), 64) != 0) CheckAnswer(message, 64);
  }
  // What was opened can be closed, by the name it was opened under.
  for (const std::string& alias : opened) {
    const std::string close = "close " + alias;
    if (media.mciSendStringA(close.c_str(), nullptr, 0, 0) != 0) std::abort();
  }
  return 0;
}
