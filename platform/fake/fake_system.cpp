#include "platform/fake/fake_system.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "platform/failure.h"
#include "platform/files.h"

namespace platform::fake {
namespace {

std::filesystem::path MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zolen-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw Failure("cannot make a temporary folder");
  return pattern;
}

}  // namespace

FakeSystem::FakeSystem()
    : random([this] { return os.SecondsSinceMidnight(); }),
      sys{ui, os, media, gdi, random, dialogs},
      folder_(MakeTemporaryFolder()) {
  os.appPath = FromFsPath(folder_);
}

FakeSystem::~FakeSystem() {
  std::error_code ignored;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace platform::fake
