#pragma once
// Texts of the logic (UTF-16) made from fuzz bytes in two ways: decoded as
// UTF-8, which keeps the seed files readable, and taken as raw UTF-16 units,
// which reaches every unit, unpaired surrogates included.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ansi_text.h"

namespace fuzz {

inline std::vector<std::u16string> InputTexts(const uint8_t* data, std::size_t size) {
  std::u16string raw(size / 2, u'\0');
  if (!raw.empty()) std::memcpy(raw.data(), data, raw.size() * sizeof(char16_t));
  return {platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)),
          std::move(raw)};
}

}  // namespace fuzz
