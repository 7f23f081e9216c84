// The MCI command-string parser on any text. Trailing blanks, as a padded
// buffer has them, never change the result.
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/linux_media/mci_command.h"

namespace {

bool SameResult(const std::variant<platform::media::MciCommand, uint32_t>& a,
                const std::variant<platform::media::MciCommand, uint32_t>& b) {
  // Checked first because std::get throws for an alternative the variant does not hold; a command
  // and an error code never match.
  if (a.index() != b.index()) return false;
  if (a.index() == 1) return std::get<1>(a) == std::get<1>(b);
  // Both hold commands from here on; a field left out of this comparison could differ unnoticed.
  const auto& x = std::get<0>(a);
  const auto& y = std::get<0>(b);
  return x.verb == y.verb && x.device == y.device && x.open.isFile == y.open.isFile &&
         x.open.type == y.open.type && x.open.alias == y.open.alias && x.play.from == y.play.from &&
         x.play.to == y.play.to && x.status.item == y.status.item &&
         x.status.track == y.status.track && x.timeFormat == y.timeFormat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built with the explicit size, so NUL bytes inside the input reach the parser too.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = platform::media::ParseMciCommand(text);
  // Refused texts count as well: with four blanks added they must give the same error code.
  if (!SameResult(parsed, platform::media::ParseMciCommand(text + "    "))) std::abort();
  if (const auto* command = std::get_if<platform::media::MciCommand>(&parsed)) {
    // Lowering case may change letters but not the length of the name.
    if (platform::media::LowerAscii(command->device).size() != command->device.size()) std::abort();
  }
  return 0;
}
