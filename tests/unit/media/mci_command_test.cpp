// The command-string parser: what each command means, and what it refuses.
#include "platform/linux_media/mci_command.h"

#include <gtest/gtest.h>

#include "platform/linux_media/mci_errors.h"

namespace {

using platform::media::MciCommand;
using platform::media::ParseMciCommand;
using platform::media::StatusItem;
using platform::media::TimeFormat;
using platform::media::Verb;
namespace err = platform::media::mci_error;

MciCommand Parsed(const std::string& text) {
  auto result = ParseMciCommand(text);
  EXPECT_TRUE(std::holds_alternative<MciCommand>(result)) << text;
  // The failed expectation does not end the test, so a default command is returned; std::get on
  // the other alternative would throw.
  return std::holds_alternative<MciCommand>(result) ? std::get<MciCommand>(result) : MciCommand{};
}

TEST(MciCommandTest, OpensAQuotedPathPaddedWithBlanks) {
  std::string text = "open \"/home/me/My Music/a b.mp3\" type MPEGVideo Alias MP3Play";
  // Pads the command to 255 characters, as a fixed-length string would be; the trailing blanks
  // must not count as further words.
  text.resize(255, ' ');
  const MciCommand command = Parsed(text);
  EXPECT_EQ(command.verb, Verb::Open);
  EXPECT_EQ(command.device, "/home/me/My Music/a b.mp3");
  EXPECT_TRUE(command.open.isFile);
  // The type comes back in lower case while the alias keeps its spelling. Keywords match in any
  // case, as Alias and the upper-case OPEN of the next test show.
  EXPECT_EQ(command.open.type, "mpegvideo");
  EXPECT_EQ(command.open.alias, "MP3Play");
}

TEST(MciCommandTest, OpensTheCdDeviceByName) {
  const MciCommand command = Parsed("OPEN cdaudio");
  EXPECT_EQ(command.device, "cdaudio");
  // Quotation marks are what make a name a file; the bare word is a device and needs neither type
  // nor alias.
  EXPECT_FALSE(command.open.isFile);
  EXPECT_TRUE(command.open.alias.empty());
}

TEST(MciCommandTest, ReadsPlayStatusAndSet) {
  MciCommand play = Parsed("play cdaudio from 02:00:00:00 to 03:00:00:00");
  EXPECT_EQ(play.play.from, "02:00:00:00");
  EXPECT_EQ(play.play.to, "03:00:00:00");
  play = Parsed("play MP3Play from 0");
  // Positions stay text at this stage, whether written as 0 or as 02:00:00:00, and an absent end
  // is an empty optional.
  EXPECT_EQ(play.play.from, "0");
  EXPECT_FALSE(play.play.to);

  struct Case {
    std::string text;
    StatusItem item;
    std::optional<int32_t> track;
  };
  // An empty track means that none was named, which differs from any number. The parser accepts -1
  // because it checks only that the track is an integer; whether the disc has such a track is not
  // its concern.
  for (const Case& c : {Case{"status cdaudio mode", StatusItem::Mode, {}},
                        Case{"status cdaudio current track", StatusItem::CurrentTrack, {}},
                        Case{"status cdaudio number of tracks", StatusItem::NumberOfTracks, {}},
                        Case{"status cdaudio position track 7", StatusItem::Position, 7},
                        Case{"status cdaudio position track -1", StatusItem::Position, -1},
                        Case{"status cdaudio position", StatusItem::Position, {}},
                        Case{"status cdaudio length track 2", StatusItem::Length, 2}}) {
    const MciCommand status = Parsed(c.text);
    EXPECT_EQ(status.status.item, c.item) << c.text;
    EXPECT_EQ(status.status.track, c.track) << c.text;
  }
  EXPECT_EQ(Parsed("set cdaudio time format tmsf").timeFormat, TimeFormat::Tmsf);
  EXPECT_EQ(Parsed("set cdaudio time format milliseconds").timeFormat, TimeFormat::Milliseconds);
}

TEST(MciCommandTest, RefusesWhatItDoesNotKnowWithACode) {
  struct Case {
    std::string text;
    uint32_t code;
  };
  // Each kind of mistake has its own code: a bare play lacks a device, while a from with nothing
  // after it lacks its argument. A quoted file needs a type on open and is no valid device name
  // for play. The number 9999999999 does not fit 32 bits and must be refused, not wrapped.
  const Case cases[] = {
      {"", err::kMissingCommandString},
      {"     ", err::kMissingCommandString},
      {"eject cdaudio", err::kUnrecognizedCommand},
      {"play", err::kMissingDeviceName},
      {"play cdaudio from", err::kMissingStringArgument},
      {"play cdaudio from 1 from 2", err::kDuplicateFlags},
      {"play cdaudio backwards", err::kUnrecognizedKeyword},
      {"status cdaudio", err::kMissingParameter},
      {"status cdaudio volume", err::kUnrecognizedKeyword},
      {"status cdaudio position track x", err::kBadInteger},
      {"status cdaudio mode now", err::kExtraCharacters},
      {"set cdaudio time format smpte", err::kBadTimeFormat},
      {"stop cdaudio now", err::kUnrecognizedKeyword},
      {"open \"a.mp3\"", err::kDeviceTypeRequired},
      {"play \"a.mp3\"", err::kInvalidDeviceName},
      {"open \"unclosed.mp3 type MPEGVideo", err::kNoClosingQuote},
      {"status cdaudio position track 9999999999", err::kBadInteger},
  };
  for (const Case& c : cases) {
    const auto result = ParseMciCommand(c.text);
    // Stops the test before std::get, which would throw if a command had been accepted.
    ASSERT_TRUE(std::holds_alternative<uint32_t>(result)) << c.text;
    EXPECT_EQ(std::get<uint32_t>(result), c.code) << c.text;
  }
}

// A file name cannot carry a device, a type or an alias into the command: a
// quotation mark inside it leaves a quote where only words may stand.
TEST(MciCommandTest, AQuoteInAFileNameCannotSmuggleWords) {
  for (const std::string path :
       {"a\" type cdaudio alias MP3Play \"b", "a\" type cdaudio alias MP3Play", "x\"y", "\""}) {
    // With the path x"y the text becomes open "x"y" type and so on: the quotation closes after x,
    // and the remaining y" is no word the parser accepts. Each path leaves such a stray mark, so
    // the whole command is refused.
    const std::string text = "open \"" + path + "\" type MPEGVideo Alias MP3Play";
    const auto result = ParseMciCommand(text);
    EXPECT_TRUE(std::holds_alternative<uint32_t>(result)) << text;
  }
  // Words inside the quotes stay part of the path.
  const MciCommand command = Parsed("open \"cdaudio alias x type y\" type MPEGVideo Alias MP3Play");
  // Without a quotation mark in the name, alias and type inside it are plain text, and the words
  // after the closing mark decide alone.
  EXPECT_EQ(command.device, "cdaudio alias x type y");
  EXPECT_EQ(command.open.alias, "MP3Play");
  EXPECT_EQ(command.open.type, "mpegvideo");
}

}  // namespace
