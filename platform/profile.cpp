#include "platform/profile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace platform {
namespace {

constexpr std::string_view kNewLine = "\r\n";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One line of the file: [begin, contentEnd) is its text, [contentEnd, end) its
// line ending ("\r\n", "\n", or nothing on a last line without one).
struct Line {
  std::size_t begin;
  std::size_t contentEnd;
  std::size_t end;
};

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  std::optional<Line> Next() {
    if (pos_ >= text_.size()) return std::nullopt;
    Line line{pos_, 0, 0};
    const auto newline = text_.find('\n', pos_);
    line.end = newline == std::string_view::npos ? text_.size() : newline + 1;
    line.contentEnd = newline == std::string_view::npos ? text_.size() : newline;
    if (line.contentEnd > line.begin && text_[line.contentEnd - 1] == '\r') --line.contentEnd;
    pos_ = line.end;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The name of a "[name]" header line, blanks around it dropped. ']' is searched
// for outside double-byte characters, whose second byte may have its value.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == ']') return Trim(line.substr(1, i - 1));
    if (IsLeadByte(static_cast<unsigned char>(line[i]))) ++i;
  }
  return std::nullopt;
}

// A "key=value" line. '=' is below every second byte of a double-byte
// character, so the first '=' always ends the key.
struct Entry {
  std::string_view key;
  std::size_t valueBegin;  // offset in the line, just after '='
};

std::optional<Entry> EntryOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Entry{Trim(line.substr(0, equals)), equals + 1};
}

// Where a key stands in the file, as found by Locate.
struct Location {
  bool sectionFound = false;
  std::optional<Line> keyLine;
  std::size_t keyValueBegin = 0;  // offset in the file
  Line lastFilledLine{};          // the section's last non-blank line
};

// Finds the first section named `section` and, in it, the first `key`.
Location Locate(std::string_view text, std::string_view section, std::string_view key) {
  Location where;
  Lines lines(text);
  bool inSection = false;
  while (const auto line = lines.Next()) {
    const std::string_view content = text.substr(line->begin, line->contentEnd - line->begin);
    if (const auto name = SectionName(content)) {
      if (inSection) break;
      inSection = *name == section;
      if (inSection) {
        where.sectionFound = true;
        where.lastFilledLine = *line;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(content).empty()) where.lastFilledLine = *line;
    const auto entry = EntryOf(content);
    if (entry && entry->key == key) {
      where.keyLine = *line;
      where.keyValueBegin = line->begin + entry->valueBegin;
      return where;
    }
  }
  return where;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Ends the last line of `text` before more lines follow it; a last line cut
// after its '\r' only needs the '\n'.
void EndLastLine(std::string_view text, std::string& out) {
  if (text.empty() || text.back() == '\n') return;
  out.append(text.back() == '\r' ? "\n" : kNewLine);
}

std::string WithEntry(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
  const Location where = Locate(text, section, key);
  const std::string entry = std::string(key) + "=" + std::string(value) + std::string(kNewLine);
  std::string out;
  if (where.keyLine) {
    out.append(text.substr(0, where.keyValueBegin));
    out.append(value);
    out.append(text.substr(where.keyLine->contentEnd));
  } else if (where.sectionFound) {
    const Line& last = where.lastFilledLine;
    out.append(text.substr(0, last.end));
    EndLastLine(text.substr(0, last.end), out);
    out.append(entry);
    out.append(text.substr(last.end));
  } else {
    out.append(text);
    EndLastLine(text, out);
    out.append("[").append(section).append("]").append(kNewLine);
    out.append(entry);
  }
  return out;
}

}  // namespace

std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, char* buffer,
                                    std::size_t size, const std::filesystem::path& file) {
  if (buffer == nullptr || size == 0) return 0;
  section = Trim(UpToNul(section));
  key = Trim(UpToNul(key));
  std::string_view value = UpToNul(defaultValue);

  const std::optional<std::string> text = ReadFileBytes(file);
  std::optional<std::string_view> found;
  if (text) {
    const Location where = Locate(*text, section, key);
    if (where.keyLine) {
      const std::string_view view = *text;
      found = Trim(view.substr(where.keyValueBegin, where.keyLine->contentEnd - where.keyValueBegin));
    }
  }
  if (found) value = *found;

  const std::size_t count = std::min(value.size(), size - 1);
  std::copy_n(value.data(), count, buffer);
  buffer[count] = '\0';
  return count;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
  section = Trim(UpToNul(section));
  key = Trim(UpToNul(key));
  value = UpToNul(value);
  // A line break would add lines of its own; '=' in a key could not be read back.
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || key.find('=') != std::string_view::npos) {
    return false;
  }

  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (error) return false;
  std::string text;
  if (exists) {
    std::optional<std::string> old = ReadFileBytes(file);
    if (!old) return false;
    text = std::move(*old);
  }
  return WriteFileReplacing(file, WithEntry(text, section, key, value));
}

}  // namespace platform
