// The cdaudio device on a generated BIN/CUE disc of three one-second tones.
#include <gtest/gtest.h>

#include "platform/linux_media/mci_errors.h"
#include "tests/unit/media/media_fixture.h"

namespace media_test {
namespace {

namespace err = platform::media::mci_error;

// Each track has a tone of its own, so the recorded output tells which track was played,
// independently of what the device reports.
constexpr double kTones[] = {440.0, 880.0, 1320.0};

class CdAudioTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // A sector is 1/75 second, so 75 sectors make each track last one second. The disc image is
    // written before Start receives the path of its cue sheet.
    cue_ = WriteDiscImage(dir_, {{kTones[0], 75}, {kTones[1], 75}, {kTones[2], 75}});
    Start({cue_.string()});
    ASSERT_EQ(Send("open cdaudio").code, 0u);
    // In tmsf, positions read track:minute:second:frame, so 02:00:00:00 is the start of track 2.
    // The tests below depend on this format unless they set another.
    ASSERT_EQ(Send("set cdaudio time format tmsf").code, 0u);
  }

  // The tone that the last 0.2 s of output carries; -1 for none.
  int HeardTrack() const {
    const std::vector<int16_t> heard = LastOutput(0.2);
    for (int i = 0; i < 3; ++i) {
      // A pure tone scores about 0.5 and other tones or silence near 0, so 0.3 separates them. The
      // index counts from 0 and tracks from 1.
      if (ToneStrength(heard, kTones[i]) > 0.3) return i + 1;
    }
    return -1;
  }

  std::filesystem::path cue_;
};

TEST_F(CdAudioTest, ReportsTracksAndPositionsOfTheDisc) {
  EXPECT_EQ(Send("status cdaudio number of tracks").answer, "3");
  EXPECT_EQ(Send("status cdaudio current track").answer, "1");
  EXPECT_EQ(Send("status cdaudio mode").answer, "stopped");
  EXPECT_EQ(Send("status cdaudio position track 2").answer, "02:00:00:00");
  // Lengths have no track part: 00:01:00 is minute, second, frame, here one second.
  EXPECT_EQ(Send("status cdaudio length track 3").answer, "00:01:00");
  EXPECT_EQ(Send("status cdaudio position track 4").code, err::kOutOfRange);
  EXPECT_EQ(Send("status cdaudio position track 0").code, err::kOutOfRange);
  ASSERT_EQ(Send("set cdaudio time format milliseconds").code, 0u);
  // Two one-second tracks come before track 3, hence 2000.
  EXPECT_EQ(Send("status cdaudio position track 3").answer, "2000");
}

TEST_F(CdAudioTest, PlaysFromAPositionItReportedAndStopsAtTheEnd) {
  const Reply position = Send("status cdaudio position track 2");
  // The reported position goes back unchanged, so the format of answers and the format accepted by
  // play must agree.
  ASSERT_EQ(Send("play cdaudio from " + position.answer).code, 0u);
  EXPECT_EQ(Send("status cdaudio mode").answer, "playing");
  Wait(0.6);
  EXPECT_EQ(Send("status cdaudio current track").answer, "2");
  EXPECT_EQ(HeardTrack(), 2);
  // Now about 1.3 s after the start of track 2, which is 0.3 s into track 3; the 0.2 s that
  // HeardTrack examines therefore lies wholly in track 3.
  Wait(0.7);
  EXPECT_EQ(Send("status cdaudio current track").answer, "3");
  EXPECT_EQ(HeardTrack(), 3);
  EXPECT_TRUE(WaitForAnswer("status cdaudio mode", "stopped", 2.0));
  EXPECT_EQ(Send("status cdaudio current track").answer, "3");
  // Played to its end, the disc starts again from the top.
  ASSERT_EQ(Send("play cdaudio").code, 0u);
  Wait(0.5);
  EXPECT_EQ(Send("status cdaudio current track").answer, "1");
  EXPECT_EQ(HeardTrack(), 1);
}

TEST_F(CdAudioTest, PlayToStopsAtTheEndPosition) {
  // Frame 30 of 75 is 0.4 s into track 1. The stopped device must report exactly that position,
  // not one rounded to a buffer or a second.
  ASSERT_EQ(Send("play cdaudio from 01:00:00:00 to 01:00:00:30").code, 0u);
  EXPECT_TRUE(WaitForAnswer("status cdaudio mode", "stopped", 2.0));
  EXPECT_EQ(Send("status cdaudio position").answer, "01:00:00:30");
}

TEST_F(CdAudioTest, StopSilencesAtOnceAndPauseHolds) {
  ASSERT_EQ(Send("play cdaudio").code, 0u);
  Wait(0.4);
  ASSERT_EQ(HeardTrack(), 1);
  ASSERT_EQ(Send("pause cdaudio").code, 0u);
  EXPECT_EQ(Send("status cdaudio mode").answer, "paused");
  const std::string held = Send("status cdaudio position").answer;
  // The wait is longer than the 0.2 s examined below, so no sound from before the pause is left in
  // that stretch.
  Wait(0.4);
  EXPECT_EQ(Send("status cdaudio position").answer, held);
  EXPECT_LT(Loudness(LastOutput(0.2)), 1.0);
  // Without a start position, play continues from the held place, still within the first second
  // and so in track 1.
  ASSERT_EQ(Send("play cdaudio").code, 0u);
  EXPECT_EQ(Send("status cdaudio mode").answer, "playing");
  Wait(0.3);
  EXPECT_EQ(HeardTrack(), 1);
  ASSERT_EQ(Send("stop cdaudio").code, 0u);
  EXPECT_EQ(Send("status cdaudio mode").answer, "stopped");
  Wait(0.3);
  EXPECT_LT(Loudness(LastOutput(0.2)), 1.0);
}

TEST_F(CdAudioTest, RefusesAnErrorMarkerAndKeepsPlaying) {
  ASSERT_EQ(Send("play cdaudio").code, 0u);
  // A refused play must leave the running one untouched: neither text that is no position nor a
  // track beyond the third may stop the disc.
  EXPECT_NE(Send("play cdaudio from Error:282").code, 0u);
  EXPECT_EQ(Send("play cdaudio from 04:00:00:00").code, err::kOutOfRange);
  EXPECT_EQ(Send("status cdaudio mode").answer, "playing");
}

TEST_F(CdAudioTest, ClosedDeviceAnswersNoMore) {
  ASSERT_EQ(Send("play cdaudio").code, 0u);
  EXPECT_EQ(Send("stop cdaudio").code, 0u);
  EXPECT_EQ(Send("close cdaudio").code, 0u);
  // Closing frees the name, so status no longer finds a device and a new open succeeds. A second
  // open while the name is taken is refused.
  EXPECT_EQ(Send("status cdaudio mode").code, err::kInvalidDeviceName);
  EXPECT_EQ(Send("open cdaudio").code, 0u);
  EXPECT_EQ(Send("open cdaudio").code, err::kDuplicateAlias);
}

using CdWithoutDiscTest = MediaFixture;

TEST_F(CdWithoutDiscTest, NoDriveMeansOpenFails) {
  // No cue sheet is written at this path. The failed open must leave no device behind, which the
  // status command then confirms.
  Start({(dir_ / "none.cue").string()});
  EXPECT_EQ(Send("open cdaudio").code, err::kDeviceNotReady);
  EXPECT_EQ(Send("status cdaudio current track").code, err::kInvalidDeviceName);
}

TEST_F(CdWithoutDiscTest, NoSoundOutputMeansPlayIsRefused) {
  // SDL takes its audio driver from this variable, and an unknown name makes its audio start fail.
  // It is set before Start so that the player meets it. Only play needs sound; open and the track
  // count still work.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const auto cue = WriteDiscImage(dir_, {{440.0, 75}});
  Start({cue.string()});
  ASSERT_EQ(Send("open cdaudio").code, 0u);
  EXPECT_EQ(Send("play cdaudio").code, err::kHardware);
  EXPECT_EQ(Send("status cdaudio mode").answer, "stopped");
  EXPECT_EQ(Send("status cdaudio number of tracks").answer, "1");
}

}  // namespace
}  // namespace media_test
