// MPEGVideo files and wave sounds through SDL2_mixer, heard on the disk driver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "platform/linux_media/mci_errors.h"
#include "platform/linux_media/sound_output.h"
#include "platform/linux_media/wave_sound.h"
#include "platform/multimedia.h"
#include "tests/unit/media/media_fixture.h"
#include "tests/unit/pipe_swapper.h"

namespace media_test {
namespace {

namespace err = platform::media::mci_error;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MusicFileTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    Start();
    WaitForOutput();
  }
  void StartPlayers(const std::string& mp3, const std::filesystem::path& wav) {
    ASSERT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 1);
    ASSERT_EQ(Send("open \"" + mp3 + "\" type MPEGVideo Alias MP3Play").code, 0u);
    ASSERT_EQ(Send("play MP3Play").code, 0u);
  }
  // A one-second MP3 of a 660 Hz tone, in a folder whose name has a space.
  std::string MakeMp3() {
    std::filesystem::create_directories(dir_ / "My Music");
    const auto wav = dir_ / "tone.wav";
    const auto mp3 = dir_ / "My Music" / "tone one.mp3";
    WriteWaveFile(wav, 660.0, 1.0);
    const std::string command = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return mp3.string();
  }
  double Heard660() const { return ToneStrength(LastOutput(0.2), 660.0); }
};

TEST_F(MusicFileTest, Mp3PlaysEndsAndStartsAgainFromZero) {
  const std::string mp3 = MakeMp3();
  ASSERT_EQ(Send("open \"" + mp3 + "\" type MPEGVideo Alias MP3Play").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode").answer, "stopped");
  ASSERT_EQ(Send("play MP3Play").code, 0u);
  EXPECT_EQ(Send("status mp3play mode").answer, "playing");
  Wait(0.5);
  EXPECT_GT(Heard660(), 0.3);
  EXPECT_TRUE(WaitForAnswer("status MP3Play mode", "stopped", 2.0));
  Wait(0.3);
  EXPECT_LT(Heard660(), 0.05);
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
  EXPECT_EQ(Send("play A").code, err::kInvalidDeviceName);
}

TEST_F(MusicFileTest, AnswersMustFitTheBuffer) {
  const std::string mp3 = MakeMp3();
  ASSERT_EQ(Send("open \"" + mp3 + "\" type MPEGVideo Alias MP3Play").code, 0u);
  EXPECT_EQ(Send("status MP3Play mode", 7).code, err::kParamOverflow);
  EXPECT_EQ(Send("status MP3Play mode", 8).answer, "stopped");
  EXPECT_EQ(media_->mciSendStringA("status MP3Play mode", nullptr, 0, 0), 0u);
}

TEST_F(MusicFileTest, ErrorTextsForOurCodesOnly) {
  char text[16];
  EXPECT_EQ(media_->mciGetErrorStringA(err::kFileNotFound, text, sizeof text), 1);
  EXPECT_EQ(std::string(text).size(), sizeof text - 1);
  EXPECT_EQ(media_->mciGetErrorStringA(12345, text, sizeof text), 0);
  EXPECT_EQ(Send("frobnicate everything").code, err::kUnrecognizedCommand);
}

TEST_F(MusicFileTest, WaveLoopsUntilStopped) {
  const auto wav = dir_ / "short.wav";
  WriteWaveFile(wav, 660.0, 0.3);
  EXPECT_EQ(media_->waveOutGetNumDevs(), 1u);
  ASSERT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 1);
  Wait(1.2);
  EXPECT_GT(Heard660(), 0.3);
  EXPECT_EQ(media_->PlaySoundA(nullptr, 0, 0), 1);
  Wait(0.3);
  EXPECT_LT(Loudness(LastOutput(0.2)), 1.0);
  EXPECT_EQ(media_->PlaySoundA((dir_ / "none.wav").c_str(), 0, platform::SND_ASYNC), 0);
}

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
         if (Send("open \"" + file.string() + "\" type MPEGVideo Alias A").code == 0) Send("close A");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int blocked =
        testing_support::ReadsBlockedByASwappedPipe(c.file, bytes, 400, [&] { c.start(c.file); });
    EXPECT_EQ(blocked, 0);
  }
}

TEST_F(MusicFileTest, AWaveFileAboveTheCapIsRefusedLikeAnUnreadableOne) {
  const auto wav = dir_ / "long.wav";
  WriteWaveFile(wav, 660.0, 0.3);
  std::filesystem::resize_file(wav, platform::media::kMaxWaveFileBytes + 1);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 0);
  std::filesystem::resize_file(wav, platform::media::kMaxWaveFileBytes);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 1);
  EXPECT_EQ(media_->PlaySoundA(nullptr, 0, 0), 1);
}

// The disk driver writes into a named pipe, so the output cannot open until
// the test reads from it; what is read is the recording.
class OpeningOutputTest : public MusicFileTest {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    pipe_ = dir_ / "output.pipe";
    ASSERT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    setenv("SDL_DISKAUDIOFILE", pipe_.c_str(), 1);
    Start();
  }
  void TearDown() override {
    media_.reset();
    LetItOpen();
    reader_.join();
    MediaFixture::TearDown();
  }

  void LetItOpen() {
    if (reader_.joinable()) return;
    reader_ = std::thread([this] {
      const int in = open(pipe_.c_str(), O_RDONLY | O_CLOEXEC);
      std::ofstream out(recording_, std::ios::binary);
      char bytes[4096];
      for (ssize_t n; (n = read(in, bytes, sizeof bytes)) > 0;) out.write(bytes, n).flush();
      close(in);
      closed_ = true;
    });
  }
  void WaitForOutputSeconds(double seconds) {
    const auto wanted = static_cast<std::size_t>(seconds * 44100) * 4;
    for (int i = 0; i < 500 && Recorded() < wanted; ++i) Wait(0.01);
  }
  // `calls` return although the output cannot open yet.
  void ExpectNoWait(const std::function<void()>& calls) {
    auto done = std::async(std::launch::async, calls);
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
    ADD_FAILURE() << "waited for the output to open";
    LetItOpen();
  }

  std::filesystem::path pipe_;
  std::thread reader_;
  // The output has closed the pipe.
  std::atomic<bool> closed_{false};
};

TEST_F(OpeningOutputTest, WhatIsPlayedWhileTheOutputOpensIsHeardOnceItIsOpen) {
  const std::string mp3 = MakeMp3();
  const auto wav = dir_ / "low.wav";
  WriteWaveFile(wav, 440.0, 0.3);
  ExpectNoWait([&] {
    EXPECT_EQ(media_->waveOutGetNumDevs(), 1u);
    StartPlayers(mp3, wav);
    EXPECT_EQ(Send("status MP3Play mode").answer, "playing");
    EXPECT_EQ(Send("status MP3Play position").answer, "0");
    // The loop timer's restart of a file that has not begun yet.
    EXPECT_EQ(Send("stop MP3Play").code, 0u);
    EXPECT_EQ(Send("status MP3Play mode").answer, "stopped");
    EXPECT_EQ(Send("play MP3Play from 0").code, 0u);
  });
  Wait(0.3);
  EXPECT_EQ(Recorded(), 0u);
  LetItOpen();
  WaitForOutputSeconds(0.6);
  const std::vector<int16_t> heard = LastOutput(0.3);
  EXPECT_GT(ToneStrength(heard, 440.0), 0.1);
  EXPECT_GT(ToneStrength(heard, 660.0), 0.1);
  EXPECT_EQ(Send("status MP3Play mode").answer, "playing");
}

TEST_F(OpeningOutputTest, WhatIsStoppedOrClosedWhileTheOutputOpensNeverSounds) {
  const std::string mp3 = MakeMp3();
  const auto wav = dir_ / "low.wav";
  WriteWaveFile(wav, 440.0, 0.3);
  ExpectNoWait([&] {
    StartPlayers(mp3, wav);
    EXPECT_EQ(media_->PlaySoundA(nullptr, 0, 0), 1);
    EXPECT_EQ(Send("stop MP3Play").code, 0u);
    EXPECT_EQ(Send("close MP3Play").code, 0u);
  });
  LetItOpen();
  WaitForOutputSeconds(0.6);
  EXPECT_LT(Loudness(LastOutput(0.4)), 1.0);
}

TEST_F(OpeningOutputTest, AnOutputNotOpenInTimeIsGivenUpOnceAndEverythingIsRefused) {
  const std::string mp3 = MakeMp3();
  const auto wav = dir_ / "low.wav";
  WriteWaveFile(wav, 440.0, 0.3);
  testing::internal::CaptureStderr();
  ExpectNoWait([&] { StartPlayers(mp3, wav); });
  Wait(std::chrono::duration<double>(platform::media::kOpenTimeout).count() + 0.5);
  EXPECT_EQ(media_->waveOutGetNumDevs(), 0u);
  EXPECT_EQ(Send("status MP3Play mode").answer, "stopped");
  EXPECT_EQ(Send("play MP3Play").code, err::kHardware);
  EXPECT_EQ(media_->PlaySoundA(wav.c_str(), 0, platform::SND_ASYNC | platform::SND_LOOP), 0);
  // Opened too late: closed again at once, silent.
  LetItOpen();
  for (int i = 0; i < 300 && !closed_; ++i) Wait(0.01);
  EXPECT_TRUE(closed_);
  EXPECT_TRUE(Recorded() == 0 || Loudness(LastOutput(1.0)) < 1.0);
  // Ours once; the disk driver has its own.
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string message = "Zolen: no sound, the sound output did not open within 5 seconds\n";
  EXPECT_NE(said.find(message), std::string::npos) << said;
  EXPECT_EQ(said.find("Zolen:"), said.rfind("Zolen:")) << said;
}

using NoOutputTest = MediaFixture;

TEST_F(NoOutputTest, WithoutASoundOutputEverythingIsSilentAndRefused) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Start();
  WaitForOutput();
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
