#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/file_stream.h"

namespace platform {
namespace {

// A file that is being renamed over refuses to be opened for that moment.
constexpr auto kBusyFor = std::chrono::seconds(1);

}  // namespace

std::FILE* OpenFileStream(const std::filesystem::path& path, const char* mode) {
  const std::string narrow(mode);
  const std::wstring wideMode(narrow.begin(), narrow.end());
  const auto until = std::chrono::steady_clock::now() + kBusyFor;
  for (;;) {
    std::FILE* stream = _wfopen(path.c_str(), wideMode.c_str());
    if (stream || errno != EACCES || std::chrono::steady_clock::now() >= until) return stream;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace platform
