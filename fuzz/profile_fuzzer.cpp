// The settings file reader and writer on any file content, in bytes or in
// UTF-16: reading never overruns the buffer, and a key that was written reads
// back as written (without blanks and one pair of quotes around it) while the
// other keys keep their values.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/scratch_folder.h"
#include "platform/text/ansi_text.h"
#include "platform/text/profile.h"

namespace {

constexpr std::size_t kReadBack = 1024;

std::string Trimmed(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A name as a person would write it: whole CP932 characters, no control
// characters, none of the brackets and '=' that the layout itself uses.
bool IsPlainName(const std::string& name) {
  if (Trimmed(name).empty() || Trimmed(name) != name) return false;
  for (char16_t c : platform::FromAnsi(name)) {
    if (c < 0x20 || c == 0x7F || c == u'[' || c == u']' || c == u'=' || c == 0xFFFD) return false;
  }
  return true;
}

// One pair of matching quotes around a value is not part of it.
std::string Unquoted(std::string text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Names are the same when their characters are, ASCII letters in any case.
bool SameName(const std::string& a, const std::string& b) {
  std::u16string wideA = platform::FromAnsi(a), wideB = platform::FromAnsi(b);
  for (std::u16string* name : {&wideA, &wideB}) {
    for (char16_t& c : *name) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
  }
  return wideA == wideB;
}

std::string Read(const std::string& section, const std::string& key, const std::string& file) {
  char buffer[kReadBack];
  const std::size_t count =
      platform::GetPrivateProfileString(section, key, "", buffer, kReadBack, file);
  if (count >= kReadBack || buffer[count] != '\0') std::abort();
  return std::string(buffer, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(40);
  const std::string key = input.ConsumeRandomLengthString(40);
  const std::string otherKey = input.ConsumeRandomLengthString(40);
  const std::string value = input.ConsumeRandomLengthString(300);
  const std::size_t bufferSize = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  const std::string content = input.ConsumeRemainingBytesAsString();
  const std::string file =
      fuzz::WriteScratchFile("Zolen.ini", reinterpret_cast<const uint8_t*>(content.data()),
                             content.size())
          .string();

  // A small buffer gets at most its size less one byte, and a NUL after them.
  std::string small(bufferSize + 8, '\x55');
  const std::size_t count = platform::GetPrivateProfileString(section, key, "default",
                                                              small.data(), bufferSize, file);
  if (count >= bufferSize || small[count] != '\0' || small[bufferSize] != '\x55') std::abort();

  if (!IsPlainName(section) || !IsPlainName(key)) return 0;
  // A UTF-16 file holds the value as characters: it reads back in the code
  // page's own bytes for them, and only a value of whole characters does.
  const bool utf16 = content.starts_with("\xFF\xFE");
  std::string expected = Unquoted(Trimmed(value));
  if (utf16) {
    const std::u16string characters = platform::FromAnsi(Trimmed(value));
    if (characters.find(u'\uFFFD') != std::u16string::npos) return 0;
    expected = platform::ToAnsi(platform::FromAnsi(expected));
  }
  const std::string otherBefore = Read(section, otherKey, file);
  if (!platform::WritePrivateProfileString(section, key, value, file)) return 0;
  if (Read(section, key, file) != expected) std::abort();
  if (!SameName(Trimmed(otherKey), key) && Read(section, otherKey, file) != otherBefore) std::abort();
  return 0;
}
