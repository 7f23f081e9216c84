#pragma once
// A fresh folder under the system's temporary folder, removed with its content
// (also when a test took its write permission away).
#include <filesystem>
#include <string_view>

namespace platform::fake {

class TemporaryFolder {
 public:
  // Throws platform::Failure when no folder can be made.
  explicit TemporaryFolder(std::string_view prefix = "zolen-test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::fake
