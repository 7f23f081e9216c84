// MPEGVideo files and wave sounds through SDL2_mixer, heard on the disk driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/linux_media/mci_errors.h"
#include "platform/linux_media/wave_sound.h"
#include "platform/multimedia.h"
#include "tests/unit/media/media_fixture.h"
#include "tests/unit/pipe_swapper.h"

namespace media_test {
namespace {

namespace err = platform::media::mci_error;

// Reads the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string, because the stream iterator is then at its end from the start.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tests that need a working output. What they hear is the tail of the recorded file, so each wait
// before a check for silence must be longer than the stretch that is listened to.
class MusicFileTest : public MediaFixture {
 protected:
  void SetUp() override {
    // The base must go first: it makes the folder and points SDL at the disk driver, and Start
    // then builds the multimedia object under those settings.
    MediaFixture::SetUp();
    Start();
  }
  // A one-second MP3 of a 660 Hz tone, in a folder whose name has a space.
  std::string MakeMp3() {
    std::filesystem::create_directories(dir_ / "My Music");
    const auto wav = dir_ / "tone.wav";
    const auto mp3 = dir_ / "My Music" / "tone one.mp3";
    WriteWaveFile(wav, 660.0, 1.0);
    // The single quotes keep each path one shell argument, since the folder and file names contain
    // spaces.
    const std::string command = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return mp3.string();
  }
  // Looks at the last 0.2 seconds only: 8820 stereo frames, or 35280 bytes of output.
  double Heard660() const { return ToneStrength(LastOutput(0.2), 660.0); }
};

TEST_F(MusicFileTest, Mp3PlaysEndsAndStartsAgainFromZero) {
  const std::string mp3 = MakeMp3();
  ASSERT_EQ(Send("open \"" + mp3 + "\" type MPEGVideo Alias MP3Play").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode").answer, "stopped");
  ASSERT_EQ(Send("play MP3Play").code, 0u);
  // The alias was opened as MP3Play, so this also checks that aliases match whatever their case.
  EXPECT_EQ(Send("status mp3play mode").answer, "playing");
  Wait(0.5);
  EXPECT_GT(Heard660(), 0.3);
  // About half of the one-second tone is left here, so two seconds leave room for a slow machine.
  EXPECT_TRUE(WaitForAnswer("status MP3Play mode", "stopped", 2.0));
  // Longer than the 0.2 seconds Heard660 looks at, so the end of the tone has left that stretch.
  Wait(0.3);
  EXPECT_LT(Heard660(), 0.05);
  // Stopping a device that already reached its end must still succeed.
  ASSERT_EQ(Send("stop MP3Play").code, 0u);
  ASSERT_EQ(Send("play MP3Play from 0").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode").answer, "playing");
  Wait(0.4);
  EXPECT_GT(Heard660(), 0.3);
  ASSERT_EQ(Send("stop MP3Play").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode").answer, "stopped");
  Wait(0.3);
  EXPECT_LT(Loudness(LastOutput(0.2)), 1.0);
  ASSERT_EQ(Send("close MP3Play").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode").code, err::kInvalidDeviceName);
  EXPECT_EQ(Send("stop MP3Play").code, err::kInvalidDeviceName);
}

TEST_F(MusicFileTest, FilesThatCannotPlayAreRefusedAtOpen) {
  EXPECT_EQ(Send("open \"" + (dir_ / "missing.mp3").string() + "\" type MPEGVideo Alias A").code,
            err::kFileNotFound);
  const auto junk = dir_ / "junk.mp3";
  std::ofstream(junk) << "not music";
  EXPECT_EQ(Send("open \"" + junk.string() + "\" type MPEGVideo Alias A").code, err::kInvalidFile);
  // Neither refused open may leave the alias A behind.
  EXPECT_EQ(Send("play A").code, err::kInvalidDeviceName);
}

TEST_F(MusicFileTest, AnswersMustFitTheBuffer) {
  const std::string mp3 = MakeMp3();
  ASSERT_EQ(Send("open \"" + mp3 + "\" type MPEGVideo Alias MP3Play").code, 0u);
  // "stopped" has seven letters and needs an eighth byte for the terminating null, so 7 overflows
  // and 8 just fits.
  EXPECT_EQ(Send("status MP3Play mode", 7).code, err::kParamOverflow);
  EXPECT_EQ(Send("status MP3Play mode", 8).answer, "stopped");
  // With no buffer and length 0 the caller wants no answer, which is not an overflow.
  EXPECT_EQ(media_->mciSendStringA("status MP3Play mode", nullptr, 0, 0), 0u);
}

TEST_F(MusicFileTest, ErrorTextsForOurCodesOnly) {
  char text[16];
  EXPECT_EQ(media_->mciGetErrorStringA(err::kFileNotFound, text, sizeof text), 1);
  // The text is cut to 15 characters plus the null, so the message itself must have at least 15.
  EXPECT_EQ(std::string(text).size(), sizeof text - 1);
  EXPECT_EQ(media_->mciGetErrorStringA(12345, text, sizeof text), 0);
  EXPECT_EQ(Send("frobnicate everything").code, err::kUnrecognizedCommand);
}

TEST_F(MusicFileTest, WaveLoopsUntilStopped) {
  const auto wav = dir_ / "short.wav";
  WriteWaveFile(wav, 660.0, 0.3);
  EXPECT_EQ(media_->waveOutGetNumDevs(), 1u);
  ASSERT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 1);
  // Four times the length of the 0.3-second sound, so a tone heard now can only come from the
  // loop.
  Wait(1.2);
  EXPECT_GT(Heard660(), 0.3);
  // A null name stops the sound that is playing, and that counts as success.
  EXPECT_EQ(media_->PlaySoundA(nullptr, 0, 0), 1);
  Wait(0.3);
  EXPECT_LT(Loudness(LastOutput(0.2)), 1.0);
  EXPECT_EQ(media_->PlaySoundA((dir_ / "none.wav").c_str(), 0, platform::SND_ASYNC), 0);
}

// Each case opens its file up to 400 times while the name flips between a wave file and a named
// pipe. Whether an open succeeds does not matter; only a read stuck in the pipe fails the test.
TEST_F(MusicFileTest, ANamedPipeSwappedInForAMusicFileNeverBlocks) {
  const auto source = dir_ / "source.wav";
  WriteWaveFile(source, 660.0, 0.05);
  const std::string bytes = ReadAll(source);
  struct Case {
    const char* what;
    std::filesystem::path file;
    std::function<void(const std::filesystem::path&)> start;
  };
  const Case cases[] = {
      {"wave sound", dir_ / "song.wav",
       [&](const std::filesystem::path& file) {
         media_->PlaySoundA(file.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP);
         media_->PlaySoundA(nullptr, 0, 0);
       }},
      {"MPEG device", dir_ / "song.mp3",
       [&](const std::filesystem::path& file) {
         // Closes only what was opened, so that the alias A is free again for the next round.
         if (Send("open \"" + file.string() + "\" type MPEGVideo Alias A").code == 0) Send("close A");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper puts its own files in the target's folder and removes them at the end, so the
    // second case can create them again.
    const int blocked =
        testing_support::ReadsBlockedByASwappedPipe(c.file, bytes, 400, [&] { c.start(c.file); });
    EXPECT_EQ(blocked, 0);
  }
}

TEST_F(MusicFileTest, AWaveFileAboveTheCapIsRefusedLikeAnUnreadableOne) {
  const auto wav = dir_ / "long.wav";
  WriteWaveFile(wav, 660.0, 0.3);
  // Growing the file leaves its wave data as it was, so only the size can cause the refusal.
  std::filesystem::resize_file(wav, platform::media::kMaxWaveFileBytes + 1);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 0);
  // One byte less is exactly the cap, which is still accepted.
  std::filesystem::resize_file(wav, platform::media::kMaxWaveFileBytes);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 1);
  EXPECT_EQ(media_->PlaySoundA(nullptr, 0, 0), 1);
}

using NoOutputTest = MediaFixture;

// Uses the plain fixture, whose SetUp does not call Start, so the driver name can be replaced
// before the multimedia object is made.
TEST_F(NoOutputTest, WithoutASoundOutputEverythingIsSilentAndRefused) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Start();
  const auto wav = dir_ / "short.wav";
  WriteWaveFile(wav, 660.0, 0.3);
  EXPECT_EQ(media_->waveOutGetNumDevs(), 0u);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 0);
  EXPECT_EQ(Send("open \"" + wav.string() + "\" type MPEGVideo Alias MP3Play").code,
            err::kHardware);
  EXPECT_EQ(Send("status MP3Play mode").code, err::kInvalidDeviceName);
}

}  // namespace
}  // namespace media_test
