#pragma once
// A file name that one running program holds for itself, so that two programs
// sharing a folder never use the same name at once.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// The claim is a hidden mark beside the name; it ends with its holder however
// the holder ends, so the mark of a program that was killed claims nothing.
class FileNameClaim {
 public:
  // Claims `name` in `folder`; nullopt when another program holds it or the
  // mark cannot be made there.
  static std::optional<FileNameClaim> Take(const std::filesystem::path& folder,
                                           const std::filesystem::path& name);
  FileNameClaim(FileNameClaim&& other) noexcept;
  FileNameClaim& operator=(FileNameClaim&&) = delete;
  // Gives the name up and removes the mark.
  ~FileNameClaim();

 private:
  FileNameClaim(std::intptr_t handle, std::filesystem::path mark) : handle_(handle), mark_(std::move(mark)) {}

  std::intptr_t handle_;  // the platform's descriptor, -1 once moved from
  std::filesystem::path mark_;
};

}  // namespace platform
