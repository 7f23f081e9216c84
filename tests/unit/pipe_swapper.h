#pragma once
// Swaps a named pipe and a regular file in turn at one name while a reader
// opens that name again and again, and counts the reads caught waiting in the
// pipe: a reader that opens a pipe as a file waits for a writer for ever, and
// is set free here only by a writer that this helper opens for it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace testing_support {

// Runs `read` up to `rounds` times while `target` keeps changing between a
// regular file holding `bytes` and a named pipe; returns how many reads were
// blocked in the pipe (it stops after the first). `target` is removed at the end.
inline int ReadsBlockedByASwappedPipe(const std::filesystem::path& target, std::string_view bytes,
                                      int rounds, const std::function<void()>& read) {
  const std::filesystem::path folder = target.parent_path();
  const std::filesystem::path pipe = folder / "swapped-pipe";
  const std::filesystem::path file = folder / "swapped-file";
  if (::mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("cannot make a named pipe");
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  std::atomic<bool> stop{false};
  std::atomic<int> done{0};
  std::atomic<int> blocked{0};
  // The target and a spare name exchange their files, one system call a turn.
  const std::filesystem::path spare = folder / "swapped-spare";
  if (::link(file.c_str(), target.c_str()) != 0 || ::link(pipe.c_str(), spare.c_str()) != 0)
    throw std::runtime_error("cannot link the swapped files");
  std::thread swapper([&] {
    while (!stop) {
      ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  std::thread watchdog([&] {
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      if (done != seen) {
        seen = done;
        since = now;
      } else if (now - since > std::chrono::milliseconds(200)) {
        // No progress: a reader holds the pipe open, waiting for a writer.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
          ++blocked;
          ::close(writer);
          since = now;
        }
      }
    }
  });
  for (int i = 0; i < rounds && blocked == 0; ++i, ++done) read();
  stop = true;
  swapper.join();
  watchdog.join();
  for (const auto& name : {pipe, file, spare, target}) std::filesystem::remove(name);
  return blocked;
}

}  // namespace testing_support
