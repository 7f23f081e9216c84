/*
 * Runs MCI command strings against a table of open devices and plays wave sounds through the same
 * sound output. A command is parsed, then either opens a device and files it under its lower-case
 * alias, or looks that alias up and hands the command to the device. Errors travel back as plain
 * codes, which mciGetErrorStringA turns into text.
 */
#include "platform/linux_media/media_multimedia.h"

#include <cstring>

#include "platform/text/ansi_text.h"
#include "platform/linux_media/cd_audio_device.h"
#include "platform/linux_media/disc.h"
#include "platform/linux_media/mci_errors.h"
#include "platform/linux_media/mpeg_video_device.h"

namespace platform::media {
namespace {

// Names arrive in the ANSI code page; the file system takes UTF-8.
std::string AnsiToUtf8(std::string_view ansi) { return ToUtf8(FromAnsi(ansi)); }

// The text with its NUL; false when it does not fit.
bool WriteText(std::string_view text, char* buffer, uint32_t length) {
  // The NUL counts: a text of 4 characters needs a length of 5, and a refused text leaves the
  // buffer untouched.
  if (text.size() + 1 > length) return false;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace

std::unique_ptr<Multimedia> MakeMultimedia(const MediaOptions& options) {
  return std::make_unique<MediaMultimedia>(options);
}

// The devices go while output_ still lives, because an MpegVideoDevice stops and frees its music
// through it.
MediaMultimedia::~MediaMultimedia() { devices_.clear(); }

uint32_t MediaMultimedia::mciSendStringA(const char* command, char* returnBuffer,
                                         uint32_t returnLength, Handle /*callback*/) {
  if (command == nullptr) return mci_error::kMissingCommandString;
  auto parsed = ParseMciCommand(command);
  if (const auto* code = std::get_if<uint32_t>(&parsed)) return *code;
  std::string answer;
  const uint32_t code = Execute(std::get<MciCommand>(parsed), answer);
  if (code != 0) return code;
  // No buffer (null or of length 0): the answer is not wanted.
  if (returnBuffer == nullptr || returnLength == 0) return 0;
  return WriteText(answer, returnBuffer, returnLength) ? 0 : mci_error::kParamOverflow;
}

uint32_t MediaMultimedia::Execute(const MciCommand& command, std::string& answer) {
  if (command.verb == Verb::Open) return Open(command);
  const auto device = devices_.find(LowerAscii(command.device));
  if (device == devices_.end()) return mci_error::kInvalidDeviceName;
  // The table owns the device, so erasing the entry destroys it; an MpegVideoDevice stops its
  // music then.
  if (command.verb == Verb::Close) {
    devices_.erase(device);
    return 0;
  }
  return device->second->Execute(command, answer);
}

uint32_t MediaMultimedia::Open(const MciCommand& command) {
  const OpenArgs& args = command.open;
  // Without an alias the element itself is the key: a device opened as CDAudio is filed under
  // cdaudio.
  const std::string alias = LowerAscii(args.alias.empty() ? command.device : args.alias);
  if (devices_.contains(alias)) return mci_error::kDuplicateAlias;
  if (args.isFile) {
    if (args.type != "mpegvideo") return mci_error::kDeviceNotInstalled;
    auto opened = MpegVideoDevice::Open(AnsiToUtf8(command.device), output_);
    if (const auto* code = std::get_if<uint32_t>(&opened)) return *code;
    // Entered only after a successful open, so a failed one leaves the alias free.
    devices_[alias] = std::move(std::get<std::unique_ptr<MpegVideoDevice>>(opened));
    return 0;
  }
  if (LowerAscii(command.device) != "cdaudio" || !(args.type.empty() || args.type == "cdaudio")) {
    return mci_error::kInvalidDeviceName;
  }
  std::unique_ptr<Disc> disc = Disc::Open(options_.cdSource);
  if (disc == nullptr) return mci_error::kDeviceNotReady;
  devices_[alias] = std::make_unique<CdAudioDevice>(std::move(disc), output_);
  return 0;
}

int32_t MediaMultimedia::mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) {
  const std::optional<std::string_view> text = MciErrorText(code);
  if (!text || buffer == nullptr || length == 0) return 0;
  // Cut to fit instead of refused: a length of 10 takes at most 9 characters and the NUL. The
  // check for length 0 above keeps length - 1 from wrapping.
  const std::size_t count = std::min<std::size_t>(text->size(), length - 1);
  std::memcpy(buffer, text->data(), count);
  buffer[count] = '\0';
  return 1;
}

int32_t MediaMultimedia::PlaySoundA(const char* name, Handle /*module*/, uint32_t flags) {
  // Null is passed on as null, since a string_view cannot be built from it.
  if (name == nullptr) return wave_.Play(nullptr, flags);
  return wave_.Play(AnsiToUtf8(name).c_str(), flags);
}

uint32_t MediaMultimedia::waveOutGetNumDevs() { return output_.Open() ? 1 : 0; }

}  // namespace platform::media
