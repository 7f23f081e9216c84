/*
 * Maps the MCI error numbers to fixed English sentences through one switch, with no state of its
 * own.
 */
#include "platform/linux_media/mci_errors.h"

namespace platform::media {

// The views point at string literals, so a caller may keep one for as long as the program runs.
// Each constant of mci_error has a case here; a new one without a case would still compile and
// then be treated as unknown.
std::optional<std::string_view> MciErrorText(uint32_t code) {
  using namespace mci_error;
  switch (code) {
    case kUnrecognizedKeyword: return "The command contains a word the device does not know.";
    case kUnrecognizedCommand: return "The command is not known.";
    case kHardware: return "No sound output can be opened.";
    case kInvalidDeviceName: return "The device is not open or not known.";
    case kMissingCommandString: return "No command was given.";
    case kParamOverflow: return "The answer does not fit the return buffer.";
    case kMissingStringArgument: return "A word of the command lacks its value.";
    case kBadInteger: return "A number of the command is not valid.";
    case kMissingParameter: return "The command lacks a required part.";
    case kUnsupportedFunction: return "The device cannot do this.";
    case kFileNotFound: return "The file cannot be found or read.";
    case kDeviceNotReady: return "The device is not ready: no drive or no disc.";
    case kOutOfRange: return "The position or track is out of range.";
    case kDeviceTypeRequired: return "A file needs a device type.";
    case kDuplicateAlias: return "The alias is already in use.";
    case kMissingDeviceName: return "The command names no device.";
    case kBadTimeFormat: return "The time format is not known.";
    case kNoClosingQuote: return "A quotation mark is not closed.";
    case kDuplicateFlags: return "A word is given twice.";
    case kInvalidFile: return "The file cannot be played.";
    case kExtraCharacters: return "The command has extra characters.";
    case kDeviceNotInstalled: return "The device type is not installed.";
    // Success, 0, also lands here, so mciGetErrorStringA reports no text for it and leaves the
    // caller's buffer untouched.
    default: return std::nullopt;
  }
}

}  // namespace platform::media
