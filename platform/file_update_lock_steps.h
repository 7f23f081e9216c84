#pragma once
// The steps of FileUpdateLock::Acquire that each system takes its own way; the
// loop over them is portable (storage/file_update_lock.cpp). A handle is the
// platform's descriptor, -1 for none.
#include <cstdint>
#include <filesystem>

namespace platform::update_lock {

struct Opened {
  std::intptr_t handle = -1;
  bool created = false;  // made empty just now, as the place to lock
  bool raced = false;    // not opened: another writer made or replaced it just now
};

// The file `path` names (through a symbolic link), created empty when missing.
Opened OpenOrCreate(const std::filesystem::path& path);
// Whether the open file is a regular file (no folder, pipe or device).
bool IsRegularFile(std::intptr_t handle);
// Waits for an exclusive lock on the whole file. False where the file system
// has no such locks.
bool LockExclusive(std::intptr_t handle);
// Whether `path` still names the open file.
bool StillNamed(std::intptr_t handle, const std::filesystem::path& path);
void Close(std::intptr_t handle);

}  // namespace platform::update_lock
