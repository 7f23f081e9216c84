/*
 * Translates between the CP932 open-file record and the UTF-16 texts a system dialog works with.
 * Filters are parsed out of the record and can be joined again in wide form; the chosen path goes
 * back in through CompleteOpenFileName, which makes its refusing checks before it writes anything.
 */
#include "platform/dialog/dialog_open_file.h"

#include "platform/files.h"
#include "platform/text/ansi_text.h"

namespace platform {

std::vector<OpenFileFilter> ReadOpenFileFilters(const OPENFILENAMEA& record) {
  std::vector<OpenFileFilter> filters;
  if (!record.lpstrFilter) return filters;
  const std::string_view list = *record.lpstrFilter;
  size_t pos = 0;
  // Yields the text up to the next NUL and steps past it. A last text without a NUL is still
  // returned; after that there is no value, which differs from an empty text.
  auto next = [&]() -> std::optional<std::string_view> {
    if (pos >= list.size()) return std::nullopt;
    const size_t end = list.find('\0', pos);
    const size_t stop = end == std::string_view::npos ? list.size() : end;
    std::string_view text = list.substr(pos, stop - pos);
    pos = stop + 1;
    return text;
  };
  while (true) {
    const auto description = next();
    if (!description || description->empty()) break;
    const auto patterns = next();
    // A description with no pattern text after it is dropped.
    if (!patterns) break;
    OpenFileFilter filter{FromAnsi(*description), {}};
    size_t start = 0;
    while (start <= patterns->size()) {
      size_t semi = patterns->find(';', start);
      if (semi == std::string_view::npos) semi = patterns->size();
      // Empty pieces are skipped, so "*.MP3;;*.WAV" gives two patterns.
      if (semi > start) filter.patterns.push_back(FromAnsi(patterns->substr(start, semi - start)));
      // After the last piece this is one past the size, which ends the loop.
      start = semi + 1;
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::u16string WideFilterList(const std::vector<OpenFileFilter>& filters) {
  std::u16string list;
  for (const OpenFileFilter& filter : filters) {
    list += filter.description;
    list += u'\0';
    for (size_t i = 0; i < filter.patterns.size(); ++i) list += (i ? u";" : u"") + filter.patterns[i];
    list += u'\0';
  }
  // With no filters the result is this single NUL.
  list += u'\0';
  return list;
}

std::u16string FolderOfPath(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"/\\");
  if (separator == std::u16string_view::npos) return {};
  // "/a.mp3" gives "/", and "/music/a.mp3" gives "/music".
  return std::u16string(path.substr(0, separator == 0 ? 1 : separator));
}

OpenFileOutcome CompleteOpenFileName(OPENFILENAMEA& record, std::u16string_view chosenPath) {
  const std::optional<std::string> bytes = ToAnsiExact(chosenPath);
  if (!bytes) return {0, FNERR_INVALIDFILENAME};
  // The NUL counts: a path of 10 bytes needs nMaxFile to be at least 11.
  if (bytes->size() + 1 > record.nMaxFile) return {0, FNERR_BUFFERTOOSMALL};

  record.lpstrFile = *bytes;
  record.lpstrFile.resize(record.nMaxFile, '\0');

  // Found in the UTF-16 text: a CP932 trail byte may equal a backslash.
  const size_t separator = chosenPath.find_last_of(PathSeparators());
  const std::u16string_view name =
      separator == std::u16string_view::npos ? chosenPath : chosenPath.substr(separator + 1);
  // Offsets count CP932 bytes, not UTF-16 units. With backslashes as separators, a path of "C:\",
  // one two-byte character and "\a.mp3" has 11 bytes, 5 of them the name, so the name starts at 6
  // and the extension at 8.
  const size_t nameStart = bytes->size() - ToAnsi(name).size();
  const std::string title = bytes->substr(nameStart);
  record.nFileOffset = static_cast<uint16_t>(nameStart);
  const size_t dot = name.find_last_of(u'.');
  // Without a dot in the name the offset points at the closing NUL.
  record.nFileExtension = static_cast<uint16_t>(
      dot == std::u16string_view::npos ? bytes->size() : nameStart + ToAnsi(name.substr(0, dot + 1)).size());
  // A title that does not fit is left unwritten, and the call still succeeds.
  if (record.lpstrFileTitle && title.size() + 1 <= record.nMaxFileTitle) {
    record.lpstrFileTitle = title;
    record.lpstrFileTitle->resize(record.nMaxFileTitle, '\0');
  }
  return {1, 0};
}

}  // namespace platform

