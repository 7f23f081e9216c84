// Taking the update lock, the same on every system; the steps are the system's.
#include "platform/file_update_lock.h"

#include <utility>

#include "platform/file_update_lock_steps.h"

namespace platform {
namespace {

// Each retry means another writer replaced the file meanwhile.
constexpr int kAttempts = 1000;

// Closes the opened file unless the lock takes it over.
class OpenedFile {
 public:
  explicit OpenedFile(std::intptr_t handle) : handle_(handle) {}
  ~OpenedFile() {
    if (handle_ != -1) update_lock::Close(handle_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  std::intptr_t get() const { return handle_; }
  std::intptr_t Release() { return std::exchange(handle_, -1); }

 private:
  std::intptr_t handle_;
};

}  // namespace

std::optional<FileUpdateLock> FileUpdateLock::Acquire(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const update_lock::Opened opened = update_lock::OpenOrCreate(path);
    if (opened.handle == -1) {
      if (opened.raced) continue;
      return std::nullopt;
    }
    OpenedFile file(opened.handle);
    if (!update_lock::IsRegularFile(file.get())) return std::nullopt;
    // Where the file system has no such locks, the update goes on unlocked
    // rather than not at all.
    if (!update_lock::LockExclusive(file.get()) || update_lock::StillNamed(file.get(), path))
      return FileUpdateLock(file.Release(), path, opened.created);
  }
  return std::nullopt;
}

FileUpdateLock::FileUpdateLock(FileUpdateLock&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), created_(other.created_) {
  other.handle_ = -1;
}

FileUpdateLock::~FileUpdateLock() {
  if (handle_ != -1) update_lock::Close(handle_);
}

}  // namespace platform
