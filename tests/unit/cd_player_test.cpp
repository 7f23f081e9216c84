// The audio-CD player against the recording fake: open and stop, the watch's
// decision table, and the track keys.
#include <gtest/gtest.h>

#include "music/sound_02.h"
#include "tests/unit/music_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Scripts the fake media device by command text. Tests clear the recorded calls between table
// rows, while the scripted answers stay until they are set again.
class CdPlayerTest : public MusicTest {
 protected:
  // A disc of `tracks` tracks, on `current`, in `mode`; positions in tmsf.
  void Disc(int tracks, const std::string& current, const std::string& mode) {
    media.SetAnswer("status cdaudio current track", current);
    media.SetAnswer("status cdaudio number of tracks", std::to_string(tracks));
    media.SetAnswer("status cdaudio mode", mode);
    // Positions have a two-digit track followed by minute, second and frame, so track 3 answers
    // "03:00:00:00". That text appears unchanged in the play command the tests expect.
    for (int t = 1; t <= tracks; ++t) {
      std::string position = t < 10 ? "0" : "";
      position += std::to_string(t);
      position += ":00:00:00";
      media.SetAnswer("status cdaudio position track " + std::to_string(t), position);
    }
    // Only tracks 1 to the given count have a position, so a question for track 0, or for track 6
    // of 5, gets this code. It then shows up as "Error:282" in the play command.
    media.defaultAnswer = {"", 282};  // anything else: out of range
  }
};

TEST_F(CdPlayerTest, OpenAndStopSendTheirCommandsWithoutBuffers) {
  // No answers are scripted here, so every command gets this code. The stop sequence still sends
  // its close after the failed stop, and the code ends up in ScratchResult.
  media.defaultAnswer = {"", 275};
  Sound_02::CDOpen(sys);
  Sound_02::CDStop(sys);
  EXPECT_EQ(Commands(), (Strings{"open cdaudio", "set cdaudio time format tmsf", "stop cdaudio",
                                 "close cdaudio"}));
  // These commands expect no text back, so they must pass neither a buffer nor a length, and they
  // ask for no notification.
  for (const auto& call : media.mciCalls) {
    EXPECT_FALSE(call.hadBuffer);
    EXPECT_EQ(call.returnLength, 0u);
    EXPECT_EQ(call.callback, 0);
  }
  EXPECT_EQ(Zolen_B::ScratchResult, 275);
}

TEST_F(CdPlayerTest, WatchFollowsTheDecisionTable) {
  const Strings questions = {"status cdaudio current track", "status cdaudio number of tracks",
                             "status cdaudio mode"};
  struct Case {
    int16_t repeat;
    std::string mode;
    std::string current;
    Strings extra;  // commands after the three questions
  };
  // With repeat 0 the watch only restarts a stopped disc. With a track number it plays that track
  // again when the disc has stopped or has moved to another track: 3 with "playing" on 4 goes
  // back, while "paused" on 3 is left alone.
  const Case cases[] = {
      {0, "stopped", "5", {"play cdaudio"}},
      {0, "playing", "5", {}},
      {0, "paused", "5", {}},
      {0, "not ready", "5", {}},
      {3, "stopped", "3", {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"}},
      {3, "stopped", "4", {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"}},
      {3, "playing", "4", {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"}},
      {3, "playing", "3", {}},
      {3, "paused", "3", {}},
      // A track the disc lacks: the error marker goes into the play command.
      {9, "stopped", "1", {"status cdaudio position track 9", "play cdaudio from Error:282"}},
      {-2, "playing", "1", {"status cdaudio position track -2", "play cdaudio from Error:282"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.repeat) + " " + c.mode + " " + c.current);
    media.mciCalls.clear();
    Disc(5, c.current, c.mode);
    Sound_02::BgmRepeat = c.repeat;
    Sound_02::CDWatch(sys);
    Strings expected = questions;
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Commands(), expected);
    // Even a failed position question leaves the watch on; only the three status questions can
    // turn it off, as a later test shows.
    EXPECT_EQ(Sound_02::CDWatchOn, platform::kTrue);
  }
}

TEST_F(CdPlayerTest, ModeQueryUsesItsOwnBufferOf255) {
  Disc(5, "1", "stopped");
  Sound_02::CDWatch(sys);
  // An assertion that stops the test, because the lines below index into the calls. They are in
  // the order sent: 0 is the current track, 1 the number of tracks, 2 the mode.
  ASSERT_GE(media.mciCalls.size(), 3u);
  EXPECT_EQ(media.mciCalls[2].returnLength, 255u);
  EXPECT_EQ(media.mciCalls[0].returnLength, 512u);
  // "stopped" counts only in lower case, in the first seven characters.
  media.mciCalls.clear();
  media.SetAnswer("status cdaudio mode", "Stopped");
  Sound_02::CDWatch(sys);
  // Just the three questions again: the capital letter keeps the mode from being recognized, so no
  // play command follows.
  EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(CdPlayerTest, WatchTurnsOffOnAnErrorOrAnUnreadableTrack) {
  struct Case {
    std::string what;
    int16_t repeat;
    Strings sent;
  };
  // A failed question ends the watch at once, so the later ones are not sent. An answer that is no
  // number is noticed only after all three, and a repeat track is set there so that the current
  // track is needed for the comparison.
  const Case cases[] = {
      {"current", 0, {"status cdaudio current track"}},
      {"count", 0, {"status cdaudio current track", "status cdaudio number of tracks"}},
      {"unreadable", 2,
       {"status cdaudio current track", "status cdaudio number of tracks",
        "status cdaudio mode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    media.mciCalls.clear();
    // Disc sets all the answers anew, so the one that is to fail must be overridden after it. This
    // also undoes the override of the previous row.
    Disc(5, "2", "stopped");
    if (c.what == "current") media.SetAnswer("status cdaudio current track", "", 276);
    if (c.what == "count") media.SetAnswer("status cdaudio number of tracks", "", 276);
    if (c.what == "unreadable") media.SetAnswer("status cdaudio current track", "two");
    Sound_02::BgmRepeat = c.repeat;
    // Switched on for each row, so that finding it off afterwards proves this call turned it off.
    Sound_02::CDWatchOn = platform::kTrue;
    Sound_02::CDWatch(sys);
    EXPECT_EQ(Commands(), c.sent);
    EXPECT_EQ(Sound_02::CDWatchOn, platform::kFalse);
  }
}

TEST_F(CdPlayerTest, AnAnswerHoldingErrInAnyCaseCountsAsFailed) {
  Disc(5, "1", "stopped");
  // This text contains "err" and is scripted without an error code, so the failure is recognized
  // from the answer itself.
  media.SetAnswer("status cdaudio number of tracks", "terror");
  Sound_02::CDWatch(sys);
  EXPECT_EQ(Sound_02::CDWatchOn, platform::kFalse);
}

TEST_F(CdPlayerTest, ArrowKeysPlayFromTheNeighbouringTrack) {
  struct Case {
    std::string current;
    bool next;
    Strings sent;
  };
  const std::string q = "status cdaudio current track";
  // The keys ask only for the current track and then for the position of its neighbour, without
  // checking the number of tracks. "2.5" rounds to 2, so next is 3; "40000" exceeds 32767 and
  // counts as 0, so next is 1.
  const Case cases[] = {
      {"3", true, {q, "status cdaudio position track 4", "play cdaudio from 04:00:00:00"}},
      {"3", false, {q, "status cdaudio position track 2", "play cdaudio from 02:00:00:00"}},
      // First and last track: the question fails, the marker is sent and refused.
      {"1", false, {q, "status cdaudio position track 0", "play cdaudio from Error:282"}},
      {"5", true, {q, "status cdaudio position track 6", "play cdaudio from Error:282"}},
      // The leading number of the answer counts, rounded half to even.
      {"2 of 5", true, {q, "status cdaudio position track 3", "play cdaudio from 03:00:00:00"}},
      {"2.5", true, {q, "status cdaudio position track 3", "play cdaudio from 03:00:00:00"}},
      // A failed current-track question reads as track 0.
      {"", true, {q, "status cdaudio position track 1", "play cdaudio from 01:00:00:00"}},
      {"", false, {q, "status cdaudio position track -1", "play cdaudio from Error:282"}},
      // A track number beyond 16 bits is skipped: track 0 is assumed.
      {"40000", true, {q, "status cdaudio position track 1", "play cdaudio from 01:00:00:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current + (c.next ? " next" : " prev"));
    media.mciCalls.clear();
    Disc(5, c.current, "playing");
    // A row without a current track stands for a failing question, so the plain answer that Disc
    // has just set is replaced by one with an error code.
    if (c.current.empty()) media.SetAnswer(q, "", 276);
    if (c.next) {
      Sound_02::CDNextTrack(sys);
    } else {
      Sound_02::CDPrevTrack(sys);
    }
    EXPECT_EQ(Commands(), c.sent);
  }
}

}  // namespace
