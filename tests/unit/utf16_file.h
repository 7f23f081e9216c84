#pragma once
// The bytes of a UTF-16 LE text file with its byte-order mark.
#include <string>
#include <string_view>

namespace testing_support {

inline std::string Utf16LeFile(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace testing_support
