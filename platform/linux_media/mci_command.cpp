/*
 * Turns the text of an MCI command into an MciCommand, or into the error code that says why it is
 * not one. SplitWords cuts the text into words, ParseMciCommand takes the first as the verb and
 * the second as the device, and a Reader leads the verb's own parser through the rest. The helper
 * parsers return nullopt for success and a code for failure, and the first failure ends the
 * parsing. Nothing is carried out here, and whether a position or track exists is left to the
 * device.
 */
#include "platform/linux_media/mci_command.h"

#include <charconv>
#include <vector>

#include "platform/linux_media/mci_errors.h"

namespace platform::media {
namespace {

// The quotes themselves are stripped, so `quoted` is what still tells a quoted name from a keyword
// of the same spelling.
struct Word {
  std::string text;
  bool quoted = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at spaces and tabs outside quotes. The text `open "a b.mid" alias m` gives four words,
// the second being `a b.mid`, marked as quoted. A quoted word may be empty, and blank text gives
// an empty list.
std::variant<std::vector<Word>, uint32_t> SplitWords(std::string_view text) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return words;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return mci_error::kNoClosingQuote;
      // A closing quote has to end its word: `"a"b` is refused rather than read as two words.
      if (close + 1 < text.size() && !IsBlank(text[close + 1])) return mci_error::kExtraCharacters;
      words.push_back(Word{std::string(text.substr(i + 1, close - i - 1)), true});
      i = close + 1;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) {
      if (text[i] == '"') return mci_error::kExtraCharacters;
      ++i;
    }
    words.push_back(Word{std::string(text.substr(start, i - start)), false});
  }
}

// Reads the words after the device, one keyword at a time.
class Reader {
 public:
  // Keeps a reference, so the word list has to outlive the reader.
  explicit Reader(const std::vector<Word>& words) : words_(words) {}
  bool AtEnd() const { return next_ == words_.size(); }
  // The next word as a lower-case keyword; nullopt when it is quoted.
  std::optional<std::string> Keyword() {
    // There is no check for the end here; callers ask AtEnd first.
    const Word& word = words_[next_++];
    if (word.quoted) return std::nullopt;
    return LowerAscii(word.text);
  }
  // Moves on only when the word matches, so a parser can try one keyword after another on the same
  // word. At the end of the words it simply returns false.
  bool Accept(std::string_view keyword) {
    if (AtEnd() || words_[next_].quoted || LowerAscii(words_[next_].text) != keyword) return false;
    ++next_;
    return true;
  }
  // The value of a keyword: one unquoted word.
  std::variant<std::string, uint32_t> Value() {
    if (AtEnd()) return mci_error::kMissingStringArgument;
    const Word& word = words_[next_++];
    if (word.quoted) return mci_error::kExtraCharacters;
    // Handed over in its original case; callers that want a keyword lower it themselves.
    return word.text;
  }

 private:
  const std::vector<Word>& words_;
  // Words 0 and 1 are the verb and the device. The list must hold at least these two, or AtEnd
  // would never become true.
  std::size_t next_ = 2;
};

// Sets `slot` from the next value; an error code when it fails.
std::optional<uint32_t> TakeValue(Reader& reader, std::optional<std::string>& slot) {
  // A filled slot means that the keyword came twice: `from 1 from 2` fails at the second "from",
  // before its value is read.
  if (slot) return mci_error::kDuplicateFlags;
  auto value = reader.Value();
  if (auto* code = std::get_if<uint32_t>(&value)) return *code;
  slot = std::get<std::string>(std::move(value));
  return std::nullopt;
}

// Takes "type" and "alias" in either order, each at most once, and fills `command` only when all
// words have been accepted.
std::optional<uint32_t> ParseOpen(Reader& reader, bool quotedElement, MciCommand& command) {
  std::optional<std::string> type;
  std::optional<std::string> alias;
  while (!reader.AtEnd()) {
    const std::optional<std::string> keyword = reader.Keyword();
    std::optional<uint32_t> failure;
    // For a quoted word `keyword` is nullopt, which equals no string, so it falls through to the
    // last branch and gets the code for extra characters.
    if (keyword == "type") {
      failure = TakeValue(reader, type);
    } else if (keyword == "alias") {
      failure = TakeValue(reader, alias);
    } else {
      failure = keyword ? mci_error::kUnrecognizedKeyword : mci_error::kExtraCharacters;
    }
    if (failure) return failure;
  }
  if (quotedElement && !type) return mci_error::kDeviceTypeRequired;
  // `open cdaudio alias cd` names a device, while a quoted name or a given type marks the name as
  // a file.
  command.open.isFile = quotedElement || type.has_value();
  // The type is lowered for comparison, but the alias keeps its case. Either is an empty string
  // when not given.
  command.open.type = type ? LowerAscii(*type) : std::string();
  command.open.alias = alias.value_or(std::string());
  return std::nullopt;
}

// The values of "from" and "to" stay plain text, because their meaning depends on the time format
// that the device has set when it plays.
std::optional<uint32_t> ParsePlay(Reader& reader, MciCommand& command) {
  while (!reader.AtEnd()) {
    const std::optional<std::string> keyword = reader.Keyword();
    std::optional<uint32_t> failure;
    if (keyword == "from") {
      failure = TakeValue(reader, command.play.from);
    } else if (keyword == "to") {
      failure = TakeValue(reader, command.play.to);
    } else {
      failure = keyword ? mci_error::kUnrecognizedKeyword : mci_error::kExtraCharacters;
    }
    if (failure) return failure;
  }
  return std::nullopt;
}

std::optional<uint32_t> ParseTrackNumber(Reader& reader, std::optional<int32_t>& track) {
  auto value = reader.Value();
  if (auto* code = std::get_if<uint32_t>(&value)) return *code;
  const std::string& text = std::get<std::string>(value);
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number has to fill the whole word, so "3x" is refused. A negative number passes here and
  // is left for the device's track lookup.
  if (error != std::errc() || end != text.data() + text.size()) return mci_error::kBadInteger;
  track = number;
  return std::nullopt;
}

// Matches the item word by word. Once its first word has been recognised, a missing or wrong word
// after "current" or "number" counts as a missing parameter, not as an unknown keyword.
std::optional<uint32_t> ParseStatus(Reader& reader, MciCommand& command) {
  StatusArgs& status = command.status;
  if (reader.AtEnd()) return mci_error::kMissingParameter;
  std::optional<uint32_t> failure;
  if (reader.Accept("mode")) {
    status.item = StatusItem::Mode;
  } else if (reader.Accept("current")) {
    if (!reader.Accept("track")) return mci_error::kMissingParameter;
    status.item = StatusItem::CurrentTrack;
  } else if (reader.Accept("number")) {
    if (!reader.Accept("of") || !reader.Accept("tracks")) return mci_error::kMissingParameter;
    status.item = StatusItem::NumberOfTracks;
  } else if (reader.Accept("position")) {
    status.item = StatusItem::Position;
    // Without "track" the optional stays empty, and the cdaudio device then answers with its
    // current position.
    if (reader.Accept("track")) failure = ParseTrackNumber(reader, status.track);
  } else if (reader.Accept("length")) {
    status.item = StatusItem::Length;
    if (reader.Accept("track")) failure = ParseTrackNumber(reader, status.track);
  } else {
    return mci_error::kUnrecognizedKeyword;
  }
  if (failure) return failure;
  if (!reader.AtEnd()) return mci_error::kExtraCharacters;
  return std::nullopt;
}

// The one setting known is the time format, as in `set cd time format tmsf`; another setting gives
// the code for a missing parameter.
std::optional<uint32_t> ParseSet(Reader& reader, MciCommand& command) {
  if (!reader.Accept("time") || !reader.Accept("format")) return mci_error::kMissingParameter;
  auto value = reader.Value();
  if (auto* code = std::get_if<uint32_t>(&value)) return *code;
  const std::string format = LowerAscii(std::get<std::string>(value));
  if (format == "tmsf") {
    command.timeFormat = TimeFormat::Tmsf;
  } else if (format == "milliseconds" || format == "ms") {
    command.timeFormat = TimeFormat::Milliseconds;
  } else {
    return mci_error::kBadTimeFormat;
  }
  if (!reader.AtEnd()) return mci_error::kExtraCharacters;
  return std::nullopt;
}

// Compares with lower-case names, so the caller lowers the word first. Abbreviated verbs are not
// recognised.
std::optional<Verb> VerbOf(const std::string& word) {
  if (word == "open") return Verb::Open;
  if (word == "close") return Verb::Close;
  if (word == "play") return Verb::Play;
  if (word == "stop") return Verb::Stop;
  if (word == "pause") return Verb::Pause;
  if (word == "resume") return Verb::Resume;
  if (word == "status") return Verb::Status;
  if (word == "set") return Verb::Set;
  return std::nullopt;
}

}  // namespace

// Changes only the letters A to Z, whatever the locale, so the bytes of UTF-8 names pass through
// intact.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The order of the checks decides which error is reported: a missing closing quote anywhere comes
// before an unknown verb, and that before a missing device name.
std::variant<MciCommand, uint32_t> ParseMciCommand(std::string_view text) {
  auto split = SplitWords(text);
  if (auto* code = std::get_if<uint32_t>(&split)) return *code;
  const std::vector<Word>& words = std::get<std::vector<Word>>(split);
  if (words.empty()) return mci_error::kMissingCommandString;
  if (words[0].quoted) return mci_error::kUnrecognizedCommand;
  const std::optional<Verb> verb = VerbOf(LowerAscii(words[0].text));
  if (!verb) return mci_error::kUnrecognizedCommand;
  if (words.size() < 2) return mci_error::kMissingDeviceName;
  const bool quotedElement = words[1].quoted;
  // Only "open" may name a file in quotes; later commands have to use an unquoted name.
  if (quotedElement && *verb != Verb::Open) return mci_error::kInvalidDeviceName;

  MciCommand command;
  command.verb = *verb;
  command.device = words[1].text;
  Reader reader(words);
  std::optional<uint32_t> failure;
  switch (*verb) {
    case Verb::Open: failure = ParseOpen(reader, quotedElement, command); break;
    case Verb::Play: failure = ParsePlay(reader, command); break;
    case Verb::Status: failure = ParseStatus(reader, command); break;
    case Verb::Set: failure = ParseSet(reader, command); break;
    case Verb::Close:
    case Verb::Stop:
    case Verb::Pause:
    case Verb::Resume:
      // These verbs take no arguments, so one further word of either kind is refused.
      if (!reader.AtEnd()) failure = mci_error::kUnrecognizedKeyword;
      break;
  }
  if (failure) return *failure;
  return command;
}

}  // namespace platform::media
