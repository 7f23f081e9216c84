#pragma once
// A lock file that one process at a time holds: taken in one step with
// flock, and let go by the kernel when the holder ends, however it ends, so
// that no stale lock stays behind. A holder that ends normally also removes
// the file.
#include <filesystem>
#include <string>

#include "platform/posix/posix_file_descriptor.h"

namespace platform::posix {

class InstanceLock {
 public:
  enum class Outcome {
    Taken,     // this object holds the lock now
    Held,      // another process holds it
    Unusable,  // the file cannot be opened or locked; `error` says why
  };

  // Opens (or makes, mode 0600) the file at `path` and tries to lock it
  // without waiting. Holding it lasts as long as this object.
  Outcome Take(const std::filesystem::path& path);
  // Removes the file while still holding it, then lets it go.
  void Release();
  const std::string& error() const { return error_; }

 private:
  FileDescriptor fd_{-1};
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace platform::posix
