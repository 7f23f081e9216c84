/*
 * Connect yields a shared connection or null, and OpenBackend turns a connection into the set of
 * services the saver runs on. OpenBackend uses the pointer without testing it, so a caller must
 * rule out null between the two calls. Dialog requests end in a stub that reports failure or does
 * nothing, except that message boxes become a line of text.
 */
#include "platform/wayland/wayland_backend.h"

#include <cstdio>

#include "platform/failure.h"
#include "platform/linux_media/media_backend.h"
#include "platform/posix/posix_os_services.h"
#include "platform/text/ansi_text.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_windowing.h"

namespace platform::wayland {

namespace {

constexpr int32_t kShellFailure = 2;  // at most 32: the verb did not run

// Only the saver runs on Wayland, and it shows no dialog; a message that
// would need one goes to the standard error.
class NoDialogs : public DialogToolkit {
 public:
  bool Load(DialogForm&) override { return false; }
  void ShowModal(DialogForm&) override {}
  void Unload(DialogForm&) override {}
  void SetScreenMousePointer(MousePointer) override {}
  int32_t GetOpenFileNameA(OPENFILENAMEA&) override { return 0; }
  uint32_t CommDlgExtendedError() override { return 0; }
  int32_t ShellExecuteA(Handle, const std::string&, const std::string&, const std::string&,
                        const std::string&, int32_t) override {
    return kShellFailure;
  }
  void MessageBox(Handle, const std::u16string& text, const std::u16string& caption) override {
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  }
};

}  // namespace

std::shared_ptr<Connection> Connect() { return Connection::Open(); }

Backend OpenBackend(const std::string& command, std::shared_ptr<Connection> connection) {
  // Shared memory and the compositor are both required, but either shell will do: a compositor
  // with xdg-shell and no layer shell passes. The test comes before any service is built.
  if (!connection->compositor() || !connection->shm() ||
      (!connection->layerShell() && !connection->wmBase()))
    throw Failure(
        "Zolen: this Wayland compositor offers neither the layer shell (zwlr_layer_shell_v1) nor "
        "xdg-shell with shared memory: the saver has no surface to cover the screen with");
  Backend backend;
  backend.os = std::make_unique<posix::PosixOsServices>(command);
  // The windowing takes over this reference, so `connection` is null from here on.
  backend.ui = std::make_unique<WaylandWindowing>(std::move(connection));
  backend.media = media::MakeMultimedia();
  backend.dialogs = std::make_unique<NoDialogs>();
  return backend;
}

}  // namespace platform::wayland
