#pragma once
// A whole fake platform: every interface of platform::System on the fake
// backend, with a private program folder that is removed afterwards.
#include <filesystem>

#include "platform/fake/fake_dialog_toolkit.h"
#include "platform/fake/fake_multimedia.h"
#include "platform/fake/fake_os_services.h"
#include "platform/fake/fake_windowing.h"
#include "platform/fake/temporary_folder.h"
#include "platform/graphics/gdi.h"
#include "platform/runtime/random.h"
#include "platform/system.h"

namespace platform::fake {

class FakeSystem {
 public:
  FakeSystem();
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  // The program's folder, a fresh temporary folder.
  const std::filesystem::path& Folder() const { return folder_.path(); }

  FakeWindowing ui;
  FakeOsServices os;
  FakeMultimedia media;
  Gdi gdi;
  Random random;
  FakeDialogToolkit dialogs{ui};
  System sys;

 private:
  TemporaryFolder folder_;
};

}  // namespace platform::fake
