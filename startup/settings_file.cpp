/*
 * Reads and writes the program's settings as private-profile text, converting between UTF-16 and
 * ANSI at the boundary. LoadSettings picks a file through SettingsReadPath, reads each key with
 * ReadIni and fills the caller's music settings and the global Density. Saving goes through
 * WriteIniEntries, which WriteIni calls with a single entry.
 */
#include "startup/settings_file.h"

#include <cmath>
#include <optional>

#include "platform/text/ansi_text.h"
#include "platform/files.h"
#include "platform/text/numbers.h"
#include "platform/text/profile.h"
#include "startup/zolen_b.h"

namespace Zolen_B {
namespace {

// One byte is for the closing NUL, leaving 255 for the value, or 127 double-byte characters.
constexpr std::size_t kValueBufferSize = 256;
constexpr std::size_t kNameBufferLength = 128;

// "Number, floored, 16-bit": nullopt when the text is not a number or the
// floored value is out of range.
std::optional<int16_t> FlooredNumber(const std::u16string& text) {
  std::optional<double> number = platform::ParseNumber(text);
  if (!number) return std::nullopt;
  // Rounds down, not toward zero: 6.9 gives 6 and -0.5 gives -1. 40000 does not fit and gives
  // nullopt.
  return platform::FloorToInt16(*number);
}

// A name as the system reads it from its fixed 128-character buffer: the name
// and a NUL, padded or cut, read up to the first NUL.
std::string NameBuffer(const std::u16string& name) {
  // The cut counts UTF-16 units before conversion, so 128 characters may become more than 128
  // bytes.
  return platform::ToAnsi(
      platform::UpToNul(platform::FixedLength(name + u'\0', kNameBufferLength)));
}

// Empty text, which is also what a missing key reads as, sets whenEmpty; text that is no valid
// number leaves the global alone.
void AssignNumber(int16_t& global, const std::u16string& value, int16_t whenEmpty) {
  if (value.empty()) {
    global = whenEmpty;
    return;
  }
  if (std::optional<int16_t> number = FlooredNumber(value)) global = *number;
}

}  // namespace

std::u16string SettingsFilePath(platform::System& sys) {
  return platform::JoinPath(sys.os.SettingsFolder(), kSettingsFileName);
}

std::u16string ReadIni(const std::u16string& section, const std::u16string& key,
                       const std::u16string& path) {
  // Zeroed, so the text ends at a NUL without using the call's result.
  char buffer[kValueBufferSize] = {};
  platform::GetPrivateProfileString(platform::ToAnsi(section), platform::ToAnsi(key), "", buffer,
                                    kValueBufferSize, platform::ToFsPath(path));
  return platform::FromAnsi(platform::UpToNul(std::string_view(buffer, kValueBufferSize)));
}

bool WriteIni(const std::u16string& section, const std::u16string& key,
              const std::u16string& value, const std::u16string& path) {
  return WriteIniEntries(section, {{key, value}}, path);
}

bool WriteIniEntries(const std::u16string& section, const std::vector<IniEntry>& entries,
                     const std::u16string& path) {
  std::vector<std::string> texts;  // the keys' and values' bytes, alive for the write
  for (const IniEntry& entry : entries) {
    texts.push_back(NameBuffer(entry.key));
    texts.push_back(platform::ToAnsi(entry.value));
  }
  std::vector<platform::ProfileEntry> ansi;
  // Built only once texts is complete, since its growth could move the strings. Keys are at even
  // places, each value right after its key.
  for (std::size_t i = 0; i < texts.size(); i += 2) ansi.push_back({texts[i], texts[i + 1]});
  return platform::WritePrivateProfileEntries(NameBuffer(section), ansi, platform::ToFsPath(path));
}

platform::Boolean FileExists(const std::u16string& path) {
  std::u16string copy = path;
  // Drops one trailing separator; a path of just "\" becomes empty and counts as missing.
  if (!copy.empty() && (copy.back() == u'\\' || copy.back() == u'/')) copy.pop_back();
  if (copy.empty()) return platform::kFalse;
  return platform::ToBoolean(platform::CanOpenForReading(platform::ToFsPath(copy)));
}

std::u16string SettingsReadPath(platform::System& sys) {
  const std::u16string own = SettingsFilePath(sys);
  const std::u16string beside = platform::JoinPath(sys.os.AppPath(), kSettingsFileName);
  // The copy beside the program is chosen only if it exists and the user's own does not; with
  // neither, the own path is returned.
  if (own == beside || FileExists(own) != platform::kFalse || FileExists(beside) == platform::kFalse)
    return own;
  return beside;
}

void LoadSettings(platform::System& sys, const MusicSettings& music) {
  const std::u16string path = SettingsReadPath(sys);
  AssignNumber(music.bgmKind, ReadIni(kSection, kKeyBgmKind, path), 0);
  AssignNumber(music.bgmRepeat, ReadIni(kSection, kKeyBgmRepeat, path), 0);

  std::u16string file = ReadIni(kSection, kKeyBgmFile, path);
  music.bgmFile = file;
  if (file.empty() || FileExists(music.bgmFile) == platform::kFalse) {
    music.bgmFile.clear();
    // Source 2 needs a readable file, so it falls back to 0; 0 and 1 stay. The kind must therefore
    // be read before this check.
    if (music.bgmKind == 2) music.bgmKind = 0;
  }

  AssignNumber(Density, ReadIni(kSection, kKeyDensity, path), 6);
}

}  // namespace Zolen_B
