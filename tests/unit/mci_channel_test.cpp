// The MCI channel: MciSend, MciQuery and MciPlay against the recording fake.
#include <gtest/gtest.h>

#include "music/sound_02.h"
#include "tests/unit/music_fixture.h"

namespace {

using ChannelTest = MusicTest;

// The empty command is turned away before the media layer is reached, so both call lists stay
// empty. The result is still overwritten: MciSend puts its own message there, while MciQuery turns
// the -1 into the marker "Error:-1".
TEST_F(ChannelTest, EmptyCommandMakesNoCallAndReturnsMinusOne) {
  std::u16string command;
  std::u16string result = u"old";
  EXPECT_EQ(Sound_02::MciSend(sys, command, result), -1);
  EXPECT_EQ(result, u"コマンド文字列が指定されていません");
  EXPECT_EQ(Sound_02::MciQuery(sys, command), u"Error:-1");
  EXPECT_TRUE(media.mciCalls.empty());
  EXPECT_TRUE(media.errorTextCalls.empty());
}

TEST_F(ChannelTest, SuccessGivesTheAnswerUpToItsNul) {
  media.SetAnswer("status cdaudio mode", "playing");
  std::u16string command = u"status cdaudio mode";
  std::u16string result;
  EXPECT_EQ(Sound_02::MciSend(sys, command, result), 0);
  EXPECT_EQ(result, u"playing");
  ASSERT_EQ(media.mciCalls.size(), 1u);
  // A buffer is passed even though the caller only sees a string; its stated size is 512 and no
  // callback window is given.
  EXPECT_TRUE(media.mciCalls[0].hadBuffer);
  EXPECT_EQ(media.mciCalls[0].returnLength, 512u);
  EXPECT_EQ(media.mciCalls[0].callback, 0);

  // A shorter answer later: only the part before its NUL counts, not the rest
  // of the earlier one still in the buffer.
  media.SetAnswer("status cdaudio mode", "");
  EXPECT_EQ(Sound_02::MciSend(sys, command, result), 0);
  EXPECT_EQ(result, u"");
}

TEST_F(ChannelTest, AnswersComeBackFromTheAnsiCodePage) {
  // Six bytes must become three characters, so the conversion has to decode two-byte pairs;
  // widening each byte on its own would give six.
  media.SetAnswer("status x", "\x83\x65\x83\x58\x83\x67");  // テスト in CP932
  std::u16string command = u"status x";
  std::u16string result;
  EXPECT_EQ(Sound_02::MciSend(sys, command, result), 0);
  EXPECT_EQ(result, u"テスト");
}

TEST_F(ChannelTest, FailureGivesTheSystemTextOrTheFallback) {
  struct Case {
    bool described;
    std::u16string result;
  };
  for (const Case& c : {Case{true, u"The device is not ready."},
                        Case{false, u"Error (文字列が取れません)"}}) {
    SCOPED_TRACE(c.described);
    // The first case leaves a text for 276 in the fake; without this the second case would find it
    // and not reach the fallback.
    media.errorTexts.clear();
    if (c.described) media.errorTexts[276] = "The device is not ready.";
    // The answer text comes with a failure code, which shows that a failed command reports the
    // error text and drops the answer.
    media.SetAnswer("status cdaudio current track", "ignored", 276);
    std::u16string command = u"status cdaudio current track";
    std::u16string result;
    EXPECT_EQ(Sound_02::MciSend(sys, command, result), 276);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Zolen_B::ScratchResult, 276);
    ASSERT_FALSE(media.errorTextCalls.empty());
    EXPECT_EQ(media.errorTextCalls.back().code, 276u);
    EXPECT_EQ(media.errorTextCalls.back().length, 256u);
  }
}

TEST_F(ChannelTest, QueryReturnsTheAnswerOrOnlyTheErrorMarker) {
  media.errorTexts[263] = "Unknown device.";
  media.SetAnswer("status cdaudio number of tracks", "12");
  media.SetAnswer("status nothing mode", "", 263);
  std::u16string good = u"status cdaudio number of tracks";
  std::u16string bad = u"status nothing mode";
  EXPECT_EQ(Sound_02::MciQuery(sys, good), u"12");
  EXPECT_EQ(Sound_02::MciResult, u"12");
  // The caller gets the bare code, while the readable text goes to MciResult. On success both hold
  // the answer.
  EXPECT_EQ(Sound_02::MciQuery(sys, bad), u"Error:263");
  EXPECT_EQ(Sound_02::MciResult, u"Unknown device.");
}

TEST_F(ChannelTest, PlayBuildsTheCommandFromThePresentPositions) {
  struct Case {
    std::u16string start, end;
    std::string sent;
  };
  // A position counts as present when it is not empty, without a look at its content. One blank
  // therefore gives "from" and two blanks, and an error marker from an earlier query is passed on
  // as it stands.
  const Case cases[] = {
      {u"", u"", "play cdaudio"},
      {u"", u"03:00:00:00", "play cdaudio to 03:00:00:00"},
      {u"02:00:00:00", u"", "play cdaudio from 02:00:00:00"},
      {u"02:00:00:00", u"03:00:00:00", "play cdaudio from 02:00:00:00 to 03:00:00:00"},
      {u" ", u"", "play cdaudio from  "},
      {u"Error:282", u"", "play cdaudio from Error:282"},
  };
  for (const Case& c : cases) {
    media.mciCalls.clear();
    // The failure is registered under the exact expected text, so getting 282 back also depends on
    // the command matching it.
    media.SetAnswer(c.sent, "", 282);
    Sound_02::MciResult = u"stale";
    std::u16string device = u"cdaudio";
    std::u16string start = c.start;
    std::u16string end = c.end;
    EXPECT_EQ(Sound_02::MciPlay(sys, device, start, end), 282);
    ASSERT_EQ(media.mciCalls.size(), 1u);
    EXPECT_EQ(media.mciCalls[0].command, c.sent);
    // No text is registered for 282, so the fallback replaces "stale".
    EXPECT_EQ(Sound_02::MciResult, u"Error (文字列が取れません)");
  }
}

TEST_F(ChannelTest, PlayThatSucceedsLeavesTheAnswerInTheResult) {
  Sound_02::MciResult = u"stale";
  std::u16string device = u"cdaudio";
  std::u16string none;
  // Two empty positions send the plain play command. Its empty answer must still replace the old
  // text in MciResult.
  EXPECT_EQ(Sound_02::MciPlay(sys, device, none, none), 0);
  EXPECT_EQ(Sound_02::MciResult, u"");
}

}  // namespace
