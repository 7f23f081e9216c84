/*
 * Makes a randomly named folder for one object's lifetime and deletes it with that object. The
 * constructor tries up to kNameAttempts names and leaves the loop early on a file-system error;
 * the destructor restores the owner's rights and then removes the tree.
 */
#include "platform/fake/temporary_folder.h"

#include <random>
#include <string>
#include <system_error>

#include "platform/failure.h"

namespace platform::fake {

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  std::random_device entropy;
  std::mt19937_64 names((uint64_t{entropy()} << 32) ^ entropy());
  for (int attempt = 0; !error && attempt < kNameAttempts; ++attempt) {
    // The remainder keeps the number to at most twelve digits.
    const std::filesystem::path candidate =
        parent / (std::string(prefix) + "-" + std::to_string(names() % 1000000000000ULL));
    // create_directory is false, without an error, when the name is taken.
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      path_ = candidate;
      return;
    }
  }
  throw Failure("cannot make a temporary folder in " + parent.string());
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Comes before remove_all, which cannot delete entries from a folder its owner may not write.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform::fake
