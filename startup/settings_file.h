#pragma once
// The settings file Zolen.ini beside the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/types.h"

namespace Zolen_B {

inline constexpr char16_t kSettingsFileName[] = u"Zolen.ini";
inline constexpr char16_t kSection[] = u"Section";
inline constexpr char16_t kKeyBgmKind[] = u"BGM区分";
inline constexpr char16_t kKeyBgmRepeat[] = u"BGMﾘﾋﾟｰﾄ";
inline constexpr char16_t kKeyBgmFile[] = u"BGMﾌｧｲﾙ";
inline constexpr char16_t kKeyDensity[] = u"描画密度";

// The full path of the settings file in the program's folder.
std::u16string SettingsFilePath(platform::System& sys);
// The file the settings are read from: SettingsFilePath, or, while the user's
// folder has none yet, the one beside the program (a program folder made
// read-only keeps its settings until the first save makes the user's copy).
std::u16string SettingsReadPath(platform::System& sys);

// The music module's settings, filled by LoadSettings.
struct MusicSettings {
  int16_t& bgmKind;
  int16_t& bgmRepeat;
  std::u16string& bgmFile;
};
// Fills the music settings and Density from the settings file; a number the
// file holds no valid value for keeps what it held.
void LoadSettings(platform::System& sys, const MusicSettings& music);
// The value of `key` in `section`, at most 255 bytes; empty when the file, the
// section or the key is missing.
std::u16string ReadIni(const std::u16string& section, const std::u16string& key,
                       const std::u16string& path);
// Writes one key. Returns false when the file could not be written (the file on
// disk then stays as it was).
bool WriteIni(const std::u16string& section, const std::u16string& key,
              const std::u16string& value, const std::u16string& path);
struct IniEntry {
  std::u16string key;
  std::u16string value;
};
// Writes several keys of `section` in order, as one update of the file made
// under a lock, so that a program saving at the same time loses none of its
// keys and none of these. Returns false when some key could not be written.
bool WriteIniEntries(const std::u16string& section, const std::vector<IniEntry>& entries,
                     const std::u16string& path);
// True (-1) when the file can be opened for reading.
platform::Boolean FileExists(const std::u16string& path);

}  // namespace Zolen_B
