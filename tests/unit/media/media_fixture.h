#pragma once
// The real multimedia layer with SDL's disk audio driver: everything played is
// written to a file in real time, so a test can listen to what came out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux_media/media_backend.h"
#include "tests/unit/media/disc_image.h"

namespace media_test {

struct Reply {
  uint32_t code;
  std::string answer;
};

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    recording_ = dir_ / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
  }
  void TearDown() override {
    media_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Start(platform::media::MediaOptions options = {}) {
    media_ = platform::media::MakeMultimedia(options);
  }

  Reply Send(const std::string& command, uint32_t length = 256) {
    std::vector<char> buffer(length + 1, '\0');
    const uint32_t code = media_->mciSendStringA(command.c_str(), buffer.data(), length, 0);
    return Reply{code, buffer.data()};
  }

  // Bytes written to the output so far.
  std::size_t Recorded() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(recording_, error);
    return error ? 0 : static_cast<std::size_t>(size);
  }
  // The last `seconds` of the output, as interleaved stereo samples.
  std::vector<int16_t> LastOutput(double seconds) const {
    const std::size_t end = Recorded() / 4 * 4;
    const auto want = static_cast<std::size_t>(seconds * 44100) * 4;
    const std::size_t start = end > want ? end - want : 0;
    std::ifstream in(recording_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start));
    std::vector<int16_t> samples((end - start) / 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    return samples;
  }

  static void Wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  // Polls until `command` answers `expected` or `seconds` pass.
  bool WaitForAnswer(const std::string& command, const std::string& expected, double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Send(command).answer == expected) return true;
      Wait(0.02);
    }
    return false;
  }

  std::filesystem::path dir_;
  std::filesystem::path recording_;
  std::unique_ptr<platform::Multimedia> media_;
};

}  // namespace media_test
