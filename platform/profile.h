#pragma once
// The private-profile (INI) file: "[section]" header lines and key=value lines,
// in bytes of the ANSI code page. Keys and sections match byte for byte.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Names and values end at a NUL, as C strings do; blanks and tabs around a
// name or a read value do not count.

// Copies the value of `key` in `section` (or `defaultValue` when the file, the
// section or the key is missing) into `buffer`, at most size - 1 bytes and a
// terminating NUL. Returns the number of bytes copied, without the NUL.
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

}  // namespace platform
