// The music-file player against the recording fake: the MP3 open command and
// its length limit, the loop, the stop, and the wave sound.
#include <gtest/gtest.h>

#include "music/sound_02.h"
#include "tests/unit/music_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using MusicFilePlayerTest = MusicTest;

std::string OpenCommand(const std::string& path) {
  std::string command = "open \"" + path + "\" type MPEGVideo Alias MP3Play";
  // The command has a fixed length of 255: shorter text is filled with blanks and longer text is
  // cut.
  command.resize(255, ' ');
  return command;
}

TEST_F(MusicFilePlayerTest, PlayOpensTheQuotedPathPaddedTo255AndStarts) {
  Sound_02::BgmFile = u"/home/me/My Music/song one.mp3";
  Sound_02::MP3Play(sys);
  EXPECT_EQ(Commands(), (Strings{OpenCommand("/home/me/My Music/song one.mp3"), "play MP3Play"}));
  for (const auto& call : media.mciCalls) {
    // Neither command wants an answer, so no buffer is passed and the length is 0.
    EXPECT_FALSE(call.hadBuffer);
    EXPECT_EQ(call.returnLength, 0u);
    EXPECT_EQ(call.callback, 0);
  }
}

TEST_F(MusicFilePlayerTest, PathIsSentInTheAnsiCodePage) {
  Sound_02::BgmFile = u"/音楽/a.mp3";
  Sound_02::MP3Play(sys);
  ASSERT_FALSE(media.mciCalls.empty());
  // 18 bytes reach to the closing quote: 6 for the verb and opening quote, 1 for the slash, 4 for
  // two double-byte characters, 6 for "/a.mp3" and 1 for the quote.
  EXPECT_EQ(media.mciCalls[0].command.substr(0, 18), "open \"/\x89\xb9\x8a\x79/a.mp3\"");
}

TEST_F(MusicFilePlayerTest, FailedOpenSendsNothingMore) {
  Sound_02::BgmFile = u"/missing.mp3";
  // Every command would fail with 275, but the open is the only one sent: without it the alias
  // does not exist and a play has no target.
  media.defaultAnswer = {"", 275};
  Sound_02::MP3Play(sys);
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(MusicFilePlayerTest, PathsUpTo219CharactersFitTheOpenCommand) {
  // The text around the path takes 36 characters, and 36 + 219 = 255. At 220 the last letter of
  // the alias is lost; at 300 the cut falls inside the path, so the closing quote is missing too.
  for (const std::size_t length : {219u, 220u, 300u}) {
    SCOPED_TRACE(length);
    media.mciCalls.clear();
    std::string path = "/";
    // The leading slash and ".mp3" make up the other five characters.
    path.append(length - 5, 'a');
    path += ".mp3";
    Sound_02::BgmFile = platform::FromUtf8(path);
    Sound_02::MP3Play(sys);
    ASSERT_FALSE(media.mciCalls.empty());
    const std::string& sent = media.mciCalls[0].command;
    EXPECT_EQ(sent.size(), 255u);
    const std::string full = "open \"" + path + "\" type MPEGVideo Alias MP3Play";
    if (length <= 219) {
      EXPECT_EQ(sent.substr(0, full.size()), full);
    } else {
      // An overlong command is still sent, cut at 255, with no check beforehand.
      EXPECT_EQ(sent, full.substr(0, 255));
    }
  }
}

TEST_F(MusicFilePlayerTest, LoopRestartsFromZeroUnlessPlaying) {
  struct Case {
    std::string mode;
    bool restarts;
  };
  // Only the exact lower-case word keeps the music running. "Playing", an empty answer and
  // "paused" all restart it, so a pause does not outlast the next loop call.
  for (const Case& c : {Case{"playing", false}, Case{"stopped", true}, Case{"paused", true},
                        Case{"Playing", true}, Case{"", true}}) {
    SCOPED_TRACE(c.mode);
    media.mciCalls.clear();
    media.SetAnswer("status MP3Play mode", c.mode);
    Sound_02::MP3Loop(sys);
    Strings expected = {"status MP3Play mode"};
    if (c.restarts) {
      expected.push_back("stop MP3Play");
      expected.push_back("play MP3Play from 0");
    }
    EXPECT_EQ(Commands(), expected);
    // The mode query is the one command here that wants an answer, and it offers a buffer of 30.
    EXPECT_EQ(media.mciCalls[0].returnLength, 30u);
    EXPECT_TRUE(media.mciCalls[0].hadBuffer);
  }
}

TEST_F(MusicFilePlayerTest, IsPlayingReadsTheModeAndNotALeftover) {
  // The order of the three queries matters: the refused one in the middle gives true only because
  // this one left "playing" in the buffer.
  media.SetAnswer("status MP3Play mode", "playing");
  EXPECT_EQ(Sound_02::MP3IsPlaying(sys), platform::kTrue);
  // A refused query writes nothing, so the mode left in the buffer decides.
  media.SetAnswer("status MP3Play mode", "", 263);
  EXPECT_EQ(Sound_02::MP3IsPlaying(sys), platform::kTrue);
  media.SetAnswer("status MP3Play mode", "stopped");
  EXPECT_EQ(Sound_02::MP3IsPlaying(sys), platform::kFalse);
}

TEST_F(MusicFilePlayerTest, StopStopsAndCloses) {
  // Both commands are refused, yet the close still follows the stop, so a failed stop does not
  // keep the device open.
  media.defaultAnswer = {"", 263};
  Sound_02::MP3Stop(sys);
  EXPECT_EQ(Commands(), (Strings{"stop MP3Play", "close MP3Play"}));
}

TEST_F(MusicFilePlayerTest, WavePlaysLoopingOnlyWithAnOutput) {
  Sound_02::BgmFile = u"/music/rain.WAV";
  // An unusual nonzero value, so that finding it in ScratchResult shows that the return value was
  // stored as it came.
  media.playSoundResult = 7;
  Sound_02::WavPlay(sys);
  ASSERT_EQ(media.playSoundCalls.size(), 1u);
  EXPECT_EQ(media.playSoundCalls[0].name, "/music/rain.WAV");
  EXPECT_EQ(media.playSoundCalls[0].module, 0);
  // 9 is SND_ASYNC (1) plus SND_LOOP (8): the call returns at once and the sound repeats.
  EXPECT_EQ(media.playSoundCalls[0].flags, 9u);
  EXPECT_EQ(Zolen_B::ScratchResult, 7);

  // As a signed 32-bit number 0x80000000 is negative, so it counts as no output just like 0.
  for (const uint32_t devices : {0u, 0x80000000u}) {
    media.playSoundCalls.clear();
    media.numDevs = devices;
    Sound_02::WavPlay(sys);
    EXPECT_TRUE(media.playSoundCalls.empty());
  }
}

TEST_F(MusicFilePlayerTest, WaveStopSendsANullName) {
  Sound_02::WavStop(sys);
  ASSERT_EQ(media.playSoundCalls.size(), 1u);
  // The name must be a null pointer, recorded as nullopt; an empty string would be a different
  // request.
  EXPECT_EQ(media.playSoundCalls[0].name, std::nullopt);
  EXPECT_EQ(media.playSoundCalls[0].module, 0);
  EXPECT_EQ(media.playSoundCalls[0].flags, 0u);
}

}  // namespace
