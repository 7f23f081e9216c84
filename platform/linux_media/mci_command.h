#pragma once
// The MCI command-string language, parsed into a command. Pure: no devices.
//
// Words are separated by blanks and compared without regard to case. A text in
// double quotation marks is one word, allowed only as the element of `open`,
// where it is always a file path: whatever it holds, it never becomes a keyword,
// a device name or an option. Trailing blanks (a padded buffer) are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::media {

enum class Verb { Open, Close, Play, Stop, Pause, Resume, Status, Set };

enum class StatusItem { Mode, CurrentTrack, NumberOfTracks, Position, Length };

enum class TimeFormat { Milliseconds, Tmsf };

struct OpenArgs {
  // A file path (quoted, or unquoted with a type), else a device name.
  bool isFile = false;
  std::string type;  // lower case; empty when not given
  std::string alias;
};

struct PlayArgs {
  std::optional<std::string> from;
  std::optional<std::string> to;
};

struct StatusArgs {
  StatusItem item = StatusItem::Mode;
  std::optional<int32_t> track;  // "position track N", "length track N"
};

struct MciCommand {
  Verb verb = Verb::Stop;
  // The device or alias addressed; for `open` the element (path or device name).
  std::string device;
  OpenArgs open;
  PlayArgs play;
  StatusArgs status;
  TimeFormat timeFormat = TimeFormat::Milliseconds;
};

// The command, or the MCI error code that refuses it.
std::variant<MciCommand, uint32_t> ParseMciCommand(std::string_view text);

// ASCII lower case, for device names and aliases.
std::string LowerAscii(std::string_view text);

}  // namespace platform::media
