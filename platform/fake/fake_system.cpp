/*
 * Joins the fakes into one System, with random reading the fake clock through `os`.
 */
#include "platform/fake/fake_system.h"

#include "platform/files.h"

namespace platform::fake {

FakeSystem::FakeSystem()
    : random([this] { return os.SecondsSinceMidnight(); }), sys{ui, os, media, gdi, random, dialogs} {
  os.appPath = FromFsPath(folder_.path());
}

}  // namespace platform::fake
