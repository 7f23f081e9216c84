// MciSend, MciQuery and MciPlay: the channel for MCI command strings.
#include "music/mci_buffer_call.h"
#include "music/sound_02.h"
#include "platform/text/numbers.h"
#include "startup/zolen_b.h"

namespace Sound_02 {

// Returns 0 with the answer in `result`, -1 for an empty command without reaching the system, or
// the MCI code with its error text in `result`.
int32_t MciSend(platform::System& sys, std::u16string& command, std::u16string& result) {
  if (command.empty()) {
    result = u"コマンド文字列が指定されていません";
    return -1;
  }
  const auto code = static_cast<int32_t>(
      SendWithBuffer(sys.media, command, MciReturnBuffer, kMciReturnLength));
  Zolen_B::ScratchResult = code;
  if (code != 0) {
    if (ErrorTextInto(sys.media, static_cast<uint32_t>(code), MciErrorBuffer,
                      kMciErrorLength) == 0) {
      result = u"Error (文字列が取れません)";
    } else {
      // The buffer stays at its full fixed length, so only the part before the first NUL is the
      // message.
      result = platform::UpToNul(MciErrorBuffer);
    }
    return code;
  }
  result = platform::UpToNul(MciReturnBuffer);
  return 0;
}

std::u16string MciQuery(platform::System& sys, std::u16string& command) {
  const int32_t code = MciSend(sys, command, MciResult);
  Zolen_B::ScratchResult = code;
  // The failure code travels inside the returned text; the full message stays in MciResult.
  if (code != 0) return u"Error:" + platform::FormatDecimal(code);
  return MciResult;
}

int32_t MciPlay(platform::System& sys, std::u16string& device, std::u16string& startPosition,
                std::u16string& endPosition) {
  std::u16string command = u"play " + device;
  // Device "cd" with start "2" and an empty end gives "play cd from 2".
  if (!startPosition.empty()) command += u" from " + startPosition;
  if (!endPosition.empty()) command += u" to " + endPosition;
  return MciSend(sys, command, MciResult);
}

}  // namespace Sound_02
