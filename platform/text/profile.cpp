/*
 * Reads and writes single keys of an INI file by loading the whole file into memory. Decode turns
 * the bytes into a FileText, which stays in code-page bytes or becomes UTF-16 units, and FindValue
 * or SetValue runs the matching form of the layout templates on it. A write goes on through
 * Encode, which restores the encoding the file had, and then replaces the file. Names are cleaned
 * the same way for reading and writing, so a key that was written is found again. The lock is
 * taken for writing; a read takes none.
 */
#include "platform/text/profile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/file_update_lock.h"
#include "platform/files.h"
#include "platform/text/profile_layout.h"

namespace platform {
namespace {

using profile_layout::CharLength;
using profile_layout::Locate;
using profile_layout::Trim;
using profile_layout::ValueAt;
using profile_layout::WithEntry;

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// The text of a settings file: its bytes, or the code units of a UTF-16 LE file
// after the byte-order mark (a last odd byte kept aside).
struct FileText {
  // Tells which member holds the text: `units` when true, `bytes` when false. With UTF-16, `bytes`
  // holds just the odd last byte, if there is one.
  bool utf16 = false;
  std::string bytes;
  std::u16string units;
};

FileText Decode(std::string bytes) {
  FileText text;
  if (!bytes.starts_with(kUtf16Mark)) {
    text.bytes = std::move(bytes);
    return text;
  }
  text.utf16 = true;
  std::size_t i = kUtf16Mark.size();
  // Stops before an incomplete pair, so `i` ends at the odd byte or at the end of the data, where
  // substr gives an empty string.
  for (; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first: 0x42 0x30 gives 0x3042. Without the casts to unsigned char, a
    // signed char of 0x80 or more would extend its sign into the high byte.
    text.units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                               static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  text.bytes = bytes.substr(i);
  return text;
}

std::string Encode(const FileText& text) {
  if (!text.utf16) return text.bytes;
  std::string bytes(kUtf16Mark);
  for (const char16_t unit : text.units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // The odd byte kept by Decode goes back to the end, after any text that was added.
  return bytes + text.bytes;
}

// The value of `key` in `section` in code-page bytes; nullopt when missing.
std::optional<std::string> FindValue(const FileText& text, std::string_view section, std::string_view key) {
  if (text.utf16) {
    const std::u16string_view units = text.units;
    const std::u16string wideSection = FromAnsi(section), wideKey = FromAnsi(key);
    const auto where = Locate<char16_t>(units, wideSection, wideKey);
    // A key without '=' has a keyLine and so yields an empty value; nullopt is kept for a key or
    // section that is not there.
    if (!where.keyLine) return std::nullopt;
    return ToAnsi(ValueAt(units, where));
  }
  const std::string_view bytes = text.bytes;
  const auto where = Locate(bytes, section, key);
  if (!where.keyLine) return std::nullopt;
  return std::string(ValueAt(bytes, where));
}

void SetValue(FileText& text, std::string_view section, std::string_view key, std::string_view value) {
  if (text.utf16) {
    // Names and value are converted to UTF-16 so that the file keeps its encoding. WithEntry
    // builds a new string, so reading from text.units while assigning to it is fine.
    text.units = WithEntry<char16_t>(text.units, FromAnsi(section), FromAnsi(key), FromAnsi(value));
  } else {
    text.bytes = WithEntry<char>(text.bytes, section, key, value);
  }
}

// The length of the longest start of `text` of whole characters within `limit`
// bytes: a double-byte character that does not fit is left out whole.
std::size_t WholeCharacters(std::string_view text, std::size_t limit) {
  std::size_t length = 0;
  while (length < text.size() && length + CharLength(text, length) <= limit) length += CharLength(text, length);
  return length;
}

std::string_view BeforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The NUL cut comes first, so blanks just before the NUL are trimmed too.
std::string_view Name(std::string_view name) { return Trim(BeforeNul(name)); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsWritableName(std::string_view name) { return !name.empty() && !HasLineBreak(name); }

// A line break would add lines of its own; '=' in a key could not be read back.
bool IsWritable(const ProfileEntry& entry) {
  // An empty value is accepted, unlike an empty key.
  return IsWritableName(entry.key) && entry.key.find('=') == std::string_view::npos &&
         !HasLineBreak(entry.value);
}

}  // namespace

std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, char* buffer,
                                    std::size_t size, const std::filesystem::path& file) {
  // Nothing is written here, not even a NUL. The check for 0 also keeps size - 1 below from
  // wrapping around.
  if (buffer == nullptr || size == 0) return 0;
  std::string value(BeforeNul(defaultValue));
  if (std::optional<std::string> bytes = ReadFileBytes(file)) {
    // A key that exists with an empty value replaces the default as well.
    if (std::optional<std::string> found = FindValue(Decode(std::move(*bytes)), Name(section), Name(key))) {
      value = std::move(*found);
    }
  }
  // One byte is reserved for the NUL. With size 4 and a value of two double-byte characters, the
  // limit is 3 and 2 bytes are copied.
  const std::size_t count = WholeCharacters(value, size - 1);
  std::copy_n(value.data(), count, buffer);
  buffer[count] = '\0';
  return count;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
  const ProfileEntry entry{key, value};
  return WritePrivateProfileEntries(section, std::span(&entry, 1), file);
}

bool WritePrivateProfileEntries(std::string_view section, std::span<const ProfileEntry> entries,
                                const std::filesystem::path& file) {
  section = Name(section);
  if (!IsWritableName(section)) return false;
  std::vector<ProfileEntry> writable;
  for (const ProfileEntry& entry : entries) {
    // The cleaned entries are views into the caller's text, which must stay alive until the call
    // returns.
    const ProfileEntry cleaned{Name(entry.key), BeforeNul(entry.value)};
    if (IsWritable(cleaned)) writable.push_back(cleaned);
  }
  // Returns before the lock is taken, so a call with nothing to write leaves the file alone. An
  // empty list of entries also gives false.
  if (writable.empty()) return false;

  std::optional<FileUpdateLock> lock = FileUpdateLock::Acquire(file);
  if (!lock) return false;
  // Read after the lock is held; content read earlier could lack another writer's keys, and
  // writing it back would drop them.
  std::optional<std::string> bytes = ReadFileBytes(file);
  bool written = false;
  if (bytes) {
    FileText text = Decode(std::move(*bytes));
    // Each entry is located in the text as the earlier ones left it. The first may add the section
    // and the next then finds it; of two entries with the same key, the later value stays.
    for (const ProfileEntry& entry : writable) SetValue(text, section, entry.key, entry.value);
    written = WriteFileReplacing(file, Encode(text));
  }
  if (!written) {
    lock->RemoveCreatedFile();
    return false;
  }
  // The accepted entries are on disk by now even when the result is false: of three entries with
  // one refused, two are written.
  return writable.size() == entries.size();
}

}  // namespace platform
