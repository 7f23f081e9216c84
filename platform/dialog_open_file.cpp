/*
 * Turns the filter text of an open-file record into descriptions with patterns, and writes a
 * chosen path back into the record. Neither function shows a dialog or keeps state between calls,
 * so a toolkit may use one without the other.
 */
#include "platform/dialog_open_file.h"

#include "platform/ansi_text.h"

namespace platform {

std::vector<OpenFileFilter> ReadOpenFileFilters(const OPENFILENAMEA& record) {
  std::vector<OpenFileFilter> filters;
  if (!record.lpstrFilter) return filters;
  const std::string_view list = *record.lpstrFilter;
  size_t pos = 0;
  // Past the end this gives nullopt, while two NULs in a row give an empty text.
  auto next = [&]() -> std::optional<std::string_view> {
    if (pos >= list.size()) return std::nullopt;
    const size_t end = list.find('\0', pos);
    const size_t stop = end == std::string_view::npos ? list.size() : end;
    std::string_view text = list.substr(pos, stop - pos);
    pos = stop + 1;
    return text;
  };
  // "Text\0*.txt;*.log\0\0" gives one filter with two patterns; the empty description then ends
  // the list. A description without a pattern text after it is dropped.
  while (true) {
    const auto description = next();
    if (!description || description->empty()) break;
    const auto patterns = next();
    if (!patterns) break;
    OpenFileFilter filter{FromAnsi(*description), {}};
    size_t start = 0;
    while (start <= patterns->size()) {
      size_t semi = patterns->find(';', start);
      if (semi == std::string_view::npos) semi = patterns->size();
      if (semi > start) filter.patterns.push_back(FromAnsi(patterns->substr(start, semi - start)));
      start = semi + 1;
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

OpenFileOutcome CompleteOpenFileName(OPENFILENAMEA& record, std::u16string_view chosenPath) {
  const std::optional<std::string> bytes = ToAnsiExact(chosenPath);
  if (!bytes) return {0, FNERR_INVALIDFILENAME};
  // The extra byte is the closing NUL: a path of 259 bytes needs nMaxFile 260. Both checks come
  // before the first write, so a failure leaves the record as it was.
  if (bytes->size() + 1 > record.nMaxFile) return {0, FNERR_BUFFERTOOSMALL};

  record.lpstrFile = *bytes;
  record.lpstrFile.resize(record.nMaxFile, '\0');

  // Offsets count bytes of the converted path: "/a/b.txt" gives name offset 3 and extension offset
  // 5. The dot is sought in the title alone, so one in a folder name does not count.
  const size_t slash = bytes->find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string title = bytes->substr(nameStart);
  record.nFileOffset = static_cast<uint16_t>(nameStart);
  const size_t dot = title.find_last_of('.');
  record.nFileExtension =
      static_cast<uint16_t>(dot == std::string::npos ? bytes->size() : nameStart + dot + 1);
  // A title that does not fit is left out without failing the call.
  if (record.lpstrFileTitle && title.size() + 1 <= record.nMaxFileTitle) {
    record.lpstrFileTitle = title;
    record.lpstrFileTitle->resize(record.nMaxFileTitle, '\0');
  }
  return {1, 0};
}

}  // namespace platform

