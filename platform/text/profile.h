#pragma once
// The private-profile (INI) file: "[section]" header lines and key=value lines.
// Names and values are bytes of the ANSI code page. The file is in those bytes,
// or in UTF-16 LE when it starts with that byte-order mark.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Names and values end at a NUL, as C strings do; blanks and tabs around a
// name or a read value do not count. Section and key names match without
// regard to the case of ASCII letters; the first match in the file counts.
// Every CR and every LF ends a line. A line without '=' is a key whose value
// is empty. A header's name runs up to its line's last ']'.

// Copies the value of `key` in `section` (or `defaultValue` when the file, the
// section or the key is missing) into `buffer`: without one pair of quotes
// ('...' or "...") around it, at most size - 1 bytes of whole characters, and
// a terminating NUL. Returns the number of bytes copied, without the NUL.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, char* buffer,
                                    std::size_t size, const std::filesystem::path& file);

// Sets `key` in `section` to `value`: creates the file and the section when
// missing, replaces the value in place or adds the key, leaves every other line
// alone. The new content goes to a fresh file that is renamed over the old one,
// so the file on disk is always either the old or the new one. Returns false when
// the file could not be read or written, and refuses (false, nothing written) an
// empty name, a line break in a name or the value, and '=' in the key.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

struct ProfileEntry {
  std::string_view key;
  std::string_view value;
};

// Sets several keys of `section`, in order, as one update of the file: the
// file is read, changed and replaced under a lock, so that programs writing it
// at the same time each see the other's keys. An entry that
// WritePrivateProfileString would refuse is left out, and makes the result
// false, as does a file that could not be read or written.
bool WritePrivateProfileEntries(std::string_view section, std::span<const ProfileEntry> entries,
                                const std::filesystem::path& file);

}  // namespace platform
