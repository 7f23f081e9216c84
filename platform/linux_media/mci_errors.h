#pragma once
// MCI error codes (the customary numbers) and their texts.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::media {

namespace mci_error {
inline constexpr uint32_t kUnrecognizedKeyword = 259;
inline constexpr uint32_t kUnrecognizedCommand = 261;
inline constexpr uint32_t kHardware = 262;
inline constexpr uint32_t kInvalidDeviceName = 263;
inline constexpr uint32_t kMissingCommandString = 267;
inline constexpr uint32_t kParamOverflow = 268;
inline constexpr uint32_t kMissingStringArgument = 269;
inline constexpr uint32_t kBadInteger = 270;
inline constexpr uint32_t kMissingParameter = 273;
inline constexpr uint32_t kUnsupportedFunction = 274;
inline constexpr uint32_t kFileNotFound = 275;
inline constexpr uint32_t kDeviceNotReady = 276;
inline constexpr uint32_t kOutOfRange = 282;
inline constexpr uint32_t kDeviceTypeRequired = 287;
inline constexpr uint32_t kDuplicateAlias = 289;
inline constexpr uint32_t kMissingDeviceName = 292;
inline constexpr uint32_t kBadTimeFormat = 293;
inline constexpr uint32_t kNoClosingQuote = 294;
inline constexpr uint32_t kDuplicateFlags = 295;
inline constexpr uint32_t kInvalidFile = 296;
inline constexpr uint32_t kExtraCharacters = 305;
inline constexpr uint32_t kDeviceNotInstalled = 306;
}  // namespace mci_error

// The text of a code; nullopt for a code that is not ours.
std::optional<std::string_view> MciErrorText(uint32_t code);

}  // namespace platform::media
