#pragma once
// The private-profile layout on text of either code unit: bytes of code page
// 932 (char) or UTF-16 (char16_t). Used by platform/profile.cpp only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::profile_layout {

template <class Char>
using View = std::basic_string_view<Char>;

template <class Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <class Char>
View<Char> Trim(View<Char> text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Code units of the character at `i`: a lead byte of code page 932 takes the
// byte after it along, since that byte may look like ASCII.
inline std::size_t CharLength(View<char> text, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}
inline std::size_t CharLength(View<char16_t>, std::size_t) { return 1; }

template <class Char>
Char AsciiLower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

// Names compare without regard to the case of ASCII letters; the second byte of
// a double-byte character is not a letter and compares as it is.
template <class Char>
bool NamesEqual(View<Char> a, View<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t length = CharLength(a, i);
    if (length == 1) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    } else if (a.substr(i, length) != b.substr(i, length)) {
      return false;
    }
    i += length;
  }
  return true;
}

// One line: [begin, contentEnd) is its text, [contentEnd, end) its line end.
// Every CR and every LF ends a line; CR LF is one line end.
struct Line {
  std::size_t begin;
  std::size_t contentEnd;
  std::size_t end;
};

template <class Char>
class Lines {
 public:
  explicit Lines(View<Char> text) : text_(text) {}

  std::optional<Line> Next() {
    if (pos_ >= text_.size()) return std::nullopt;
    Line line{pos_, text_.size(), text_.size()};
    const Char breaks[] = {Char('\r'), Char('\n')};
    const std::size_t brk = text_.find_first_of(View<Char>(breaks, 2), pos_);
    if (brk != View<Char>::npos) {
      line.contentEnd = brk;
      line.end = brk + 1;
      if (text_[brk] == Char('\r') && line.end < text_.size() && text_[line.end] == Char('\n')) ++line.end;
    }
    pos_ = line.end;
    return line;
  }

 private:
  View<Char> text_;
  std::size_t pos_ = 0;
};

// The name of a "[name]" header line: up to the line's last ']', blanks
// around it dropped.
template <class Char>
std::optional<View<Char>> SectionName(View<Char> line) {
  line = Trim(line);
  if (line.empty() || line.front() != Char('[')) return std::nullopt;
  std::optional<std::size_t> close;
  for (std::size_t i = 1; i < line.size(); i += CharLength(line, i)) {
    if (line[i] == Char(']')) close = i;
  }
  if (!close) return std::nullopt;
  return Trim(line.substr(1, *close - 1));
}

// A key line: "key=value", or a key alone, whose value is empty. '=' is below
// every second byte of a double-byte character, so the first '=' ends the key.
struct Entry {
  std::size_t keyBegin, keyLength;
  std::optional<std::size_t> valueBegin;  // just after '='; none without '='
};

template <class Char>
std::optional<Entry> EntryOf(View<Char> line) {
  const std::size_t equals = line.find(Char('='));
  const View<Char> key = Trim(line.substr(0, equals));
  if (key.empty() && equals == View<Char>::npos) return std::nullopt;  // a blank line
  Entry entry{static_cast<std::size_t>(key.data() - line.data()), key.size(), std::nullopt};
  if (equals != View<Char>::npos) entry.valueBegin = equals + 1;
  return entry;
}

// Where a key stands in the text.
struct Location {
  bool sectionFound = false;
  std::optional<Line> keyLine;
  std::optional<std::size_t> valueBegin;  // offset in the text; none for a key without '='
  Line lastFilledLine{};                  // the section's last non-blank line
};

// Finds the first section named `section` and, in it, the first `key`.
template <class Char>
Location Locate(View<Char> text, View<Char> section, View<Char> key) {
  Location where;
  Lines<Char> lines(text);
  bool inSection = false;
  while (const std::optional<Line> line = lines.Next()) {
    const View<Char> content = text.substr(line->begin, line->contentEnd - line->begin);
    if (const auto name = SectionName(content)) {
      if (inSection) break;
      inSection = NamesEqual(*name, section);
      if (inSection) {
        where.sectionFound = true;
        where.lastFilledLine = *line;
      }
      continue;
    }
    if (!inSection) continue;
    const std::optional<Entry> entry = EntryOf(content);
    if (!entry) continue;
    where.lastFilledLine = *line;
    if (NamesEqual(content.substr(entry->keyBegin, entry->keyLength), key)) {
      where.keyLine = *line;
      if (entry->valueBegin) where.valueBegin = line->begin + *entry->valueBegin;
      return where;
    }
  }
  return where;
}

// The value of a found key: blanks around it dropped, then one pair of
// matching quotes.
template <class Char>
View<Char> ValueAt(View<Char> text, const Location& where) {
  if (!where.valueBegin) return {};
  View<Char> value = Trim(text.substr(*where.valueBegin, where.keyLine->contentEnd - *where.valueBegin));
  if (value.size() >= 2 && (value.front() == Char('"') || value.front() == Char('\'')) &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

template <class Char>
std::basic_string<Char> Literal(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// Ends the last line of the file before more lines follow it; a last line cut
// after its CR only needs the LF.
template <class Char>
void EndLastLine(View<Char> text, std::basic_string<Char>& out) {
  if (text.empty() || text.back() == Char('\n')) return;
  out += Literal<Char>(text.back() == Char('\r') ? "\n" : "\r\n");
}

// `text` with `key` in `section` set to `value`: the value replaced in place,
// or the key added after the section's last filled line, or the section added
// at the end. Every other line stays as it is.
template <class Char>
std::basic_string<Char> WithEntry(View<Char> text, View<Char> section, View<Char> key, View<Char> value) {
  const Location where = Locate(text, section, key);
  const std::basic_string<Char> newLine = Literal<Char>("\r\n");
  std::basic_string<Char> out;
  if (where.keyLine) {
    const std::size_t replaced = where.valueBegin.value_or(where.keyLine->contentEnd);
    out.append(text.substr(0, replaced));
    if (!where.valueBegin) out += Char('=');
    out.append(value);
    out.append(text.substr(where.keyLine->contentEnd));
    return out;
  }
  const std::size_t insertAt = where.sectionFound ? where.lastFilledLine.end : text.size();
  const View<Char> before = text.substr(0, insertAt);
  out.append(before);
  if (insertAt == text.size()) EndLastLine(before, out);
  if (!where.sectionFound) out.append(Literal<Char>("[")).append(section).append(Literal<Char>("]")).append(newLine);
  out.append(key).append(Literal<Char>("=")).append(value).append(newLine);
  out.append(text.substr(insertAt));
  return out;
}

}  // namespace platform::profile_layout
