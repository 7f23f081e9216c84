#pragma once
// The open-file record in its ANSI form (all texts in CP932 bytes) and the part
// of the open-file dialog that is the same on every backend: reading the filter
// list and handing the chosen path back through the record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

inline constexpr uint32_t kOpenFileNameSize = 76;
// Extended errors of the open-file dialog.
inline constexpr uint32_t FNERR_INVALIDFILENAME = 0x3002;
inline constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// The fields of OPENFILENAMEA. A null pointer field is an empty optional; a
// buffer is a byte string of its full length.
struct OPENFILENAMEA {
  uint32_t lStructSize = kOpenFileNameSize;
  Handle hwndOwner = 0;
  Handle hInstance = 0;
  std::optional<std::string> lpstrFilter;  // pairs of NUL-ended texts, then a NUL
  std::optional<std::string> lpstrCustomFilter;
  uint32_t nMaxCustFilter = 0;
  uint32_t nFilterIndex = 0;
  std::string lpstrFile;
  uint32_t nMaxFile = 0;
  std::optional<std::string> lpstrFileTitle;
  uint32_t nMaxFileTitle = 0;
  std::optional<std::string> lpstrInitialDir;
  std::optional<std::string> lpstrTitle;
  uint32_t Flags = 0;
  uint16_t nFileOffset = 0;
  uint16_t nFileExtension = 0;
  std::optional<std::string> lpstrDefExt;
  int32_t lCustData = 0;
};

struct OpenFileFilter {
  std::u16string description;
  std::vector<std::u16string> patterns;  // "*.MP3;*.WAV" split at the semicolons
};

// The filter pairs of the record, up to the empty text that ends the list.
std::vector<OpenFileFilter> ReadOpenFileFilters(const OPENFILENAMEA& record);
// The filters in the wide form of the system's open-file dialog: each
// description and its patterns (joined by semicolons) ended by a NUL, then one
// more NUL.
std::u16string WideFilterList(const std::vector<OpenFileFilter>& filters);

// The folder of a path: the text before its last separator ('/' or '\\'), the
// separator itself for a path right under the root; empty without a separator.
std::u16string FolderOfPath(std::u16string_view path);

struct OpenFileOutcome {
  int32_t result = 0;  // non-zero when the record holds the chosen file
  uint32_t extendedError = 0;
};

// Writes the path the user chose into the record: the file buffer (NUL-padded
// to nMaxFile), the file title, nFileOffset and nFileExtension (byte offsets of
// the name after the last path separator and of its extension). A path with a
// character that has no CP932 form is refused (FNERR_INVALIDFILENAME), and so
// is one that does not fit the buffer with its NUL (FNERR_BUFFERTOOSMALL); the
// record is then left as it was.
OpenFileOutcome CompleteOpenFileName(OPENFILENAMEA& record, std::u16string_view chosenPath);

}  // namespace platform
