#pragma once
// An exclusive lock for the read-modify-write of a file that is replaced by
// renaming a new file over it (WriteFileReplacing).
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// Two holders of a lock on the same path never overlap, so neither loses the
// other's change. The lock is on the file itself; a writer that replaced the
// file leaves the waiters holding the old one, so a waiter retries on the file
// the path names after it got the lock. Other programs that do not lock are
// not held back.
class FileUpdateLock {
 public:
  // Waits for the lock on the file `path` names (through a symbolic link).
  // A missing file is created empty, as the place to lock. nullopt when the
  // file cannot be opened or created or is not a regular file.
  static std::optional<FileUpdateLock> Acquire(const std::filesystem::path& path);
  FileUpdateLock(FileUpdateLock&& other) noexcept;
  FileUpdateLock& operator=(FileUpdateLock&&) = delete;
  ~FileUpdateLock();

  // Undoes the creation of a missing file when the update could not be
  // written: the empty file this lock made goes away again.
  void RemoveCreatedFile();

 private:
  FileUpdateLock(std::intptr_t handle, std::filesystem::path path, bool created)
      : handle_(handle), path_(std::move(path)), created_(created) {}

  std::intptr_t handle_;  // the platform's descriptor, -1 once moved from
  std::filesystem::path path_;
  bool created_;
};

}  // namespace platform
