/*
 * Binds the compositor's globals, keeps the list of its outputs and moves events between the
 * socket and the listeners. The listeners here run inside Roundtrip or Pump, on the caller's
 * thread, and reach their object through the data pointer given at registration, so a Connection
 * or Output must keep its address while its proxy lives. Output events gather in an Output until
 * its done event, which reports it through outputChanged; removal reports it through outputGoing.
 * Once the display has an error, Pump and Roundtrip return false.
 */
#include "platform/wayland/wayland_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-activation-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {

namespace {

constexpr uint32_t kCompositorVersion = 4;  // buffer scale (3), buffer damage (4)
constexpr uint32_t kOutputVersion = 2;      // scale and done
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kWmBaseVersion = 2;  // 3 and later add what fullscreen needs not
// The buffer's description and the copy request, as the first version has them.
constexpr uint32_t kScreencopyVersion = 1;

// Binds at the lower of the two versions. Asking for more than is offered is a protocol error, and
// going above `wanted` could bring events that the listener tables have no handler for. An output
// offered at 4 is bound at 2.
template <class T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
  static_cast<Output*>(data)->transform = transform;
}

void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may list modes it is not using; only the current one gives its size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* output = static_cast<Output*>(data);
  output->modeWidth = width;
  output->modeHeight = height;
}

void OutputScale(void* data, wl_output*, int32_t factor) {
  static_cast<Output*>(data)->scale = std::max(factor, 1);
}

void OutputText(void*, wl_output*, const char*) {}

}  // namespace

OutputSize Output::size() const {
  // The odd transforms turn the output by a quarter.
  const bool quarterTurn = transform % 2 == 1;
  // A 1920x1080 mode with transform 1 gives 1080x1920; with transform 2, a half turn, it stays
  // 1920x1080.
  return {quarterTurn ? modeHeight : modeWidth, quarterTurn ? modeWidth : modeHeight, scale};
}

// Returns null when no compositor answers or either roundtrip fails; in the latter case the
// destructor releases what was bound so far.
std::unique_ptr<Connection> Connection::Open() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<Connection> connection(new Connection(display));
  // The globals, then the state of each output bound on the way.
  if (!connection->Roundtrip() || !connection->Roundtrip()) return nullptr;
  return connection;
}

Connection::Connection(wl_display* display) : display_(display) {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  // An empty variable counts as unset; "wayland-0" is the name libwayland falls back to.
  socketName_ = socket && *socket ? socket : "wayland-0";
  static const wl_registry_listener kListener = {Global, GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kListener, this);
}

// Every proxy goes before the display it belongs to. The seats are cleared by hand because members
// are destroyed only after this body, when the display is already disconnected. Globals that were
// not announced are still null, hence the tests. outputGoing is not called here.
Connection::~Connection() {
  for (auto& output : outputs_) wl_output_destroy(output->proxy);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (activation_) xdg_activation_v1_destroy(activation_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  seats_.Clear();
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// Runs for each global announced at the start and again for one that appears later, such as a
// newly plugged monitor. Interfaces not listed here are ignored.
void Connection::Global(void* self, wl_registry* registry, uint32_t name, const char* interface,
                        uint32_t version) {
  auto* c = static_cast<Connection*>(self);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    // The same minimum that Bind takes, so this is the version really in use: 6 offered gives 4, 3
    // offered gives 3.
    c->compositorVersion_ = std::min(version, kCompositorVersion);
    c->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version,
                                         kCompositorVersion);
  } else if (which == wl_shm_interface.name) {
    c->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == wl_seat_interface.name) {
    c->seats_.Add(Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion), name);
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    c->layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                               version, kLayerShellVersion);
  } else if (which == xdg_wm_base_interface.name) {
    static const xdg_wm_base_listener kWmBaseListener = {Ping};
    c->wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
    xdg_wm_base_add_listener(c->wmBase_, &kWmBaseListener, c);
  } else if (which == xdg_activation_v1_interface.name) {
    c->activation_ = Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    c->screencopy_ = Bind<zwlr_screencopy_manager_v1>(
        registry, name, &zwlr_screencopy_manager_v1_interface, version, kScreencopyVersion);
  } else if (which == wp_viewporter_interface.name) {
    c->viewporter_ = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (which == wl_output_interface.name) {
    c->AddOutput(name, version);
  }
}

void Connection::AddOutput(uint32_t name, uint32_t version) {
  static const wl_output_listener kListener = {
      OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText, OutputText,
  };
  auto output = std::make_unique<Output>();
  output->name = name;
  output->owner = this;
  output->proxy = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
  // The listener keeps the raw pointer. It stays valid when outputs_ grows, since the vector moves
  // only the unique_ptr and not the Output.
  wl_output_add_listener(output->proxy, &kListener, output.get());
  outputs_.push_back(std::move(output));
}

// Done closes a batch of geometry, mode and scale events, so the handler sees a consistent state.
// It comes again after later changes, and an output without a current mode is not reported.
void Connection::OutputDone(void* data, wl_output*) {
  auto* output = static_cast<Output*>(data);
  output->ready = output->modeWidth > 0 && output->modeHeight > 0;
  if (output->ready && output->owner->outputChanged) output->owner->outputChanged(*output);
}

// A client that does not answer is taken for hung.
void Connection::Ping(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

void Connection::GlobalRemove(void* self, wl_registry*, uint32_t name) {
  auto* c = static_cast<Connection*>(self);
  // The name alone does not tell what kind of global went, so both the seats and the outputs are
  // searched for it.
  c->seats_.Remove(name);
  auto it = std::find_if(c->outputs_.begin(), c->outputs_.end(),
                         [name](const auto& output) { return output->name == name; });
  if (it == c->outputs_.end()) return;
  // Taken off the list before the handler runs, so outputs_ no longer holds it, while the object
  // and its proxy stay alive until the handler has returned.
  std::unique_ptr<Output> going = std::move(*it);
  c->outputs_.erase(it);
  if (c->outputGoing) c->outputGoing(*going);
  wl_output_destroy(going->proxy);
}

// Waits up to `timeoutMs` for the compositor or for `alsoFd`, then dispatches what came. A
// negative timeout waits without limit, and a negative `alsoFd` is left out. Input on `alsoFd`
// only ends the wait; reading it is left to the caller. A timeout still returns true, since false
// means the connection is gone.
bool Connection::Pump(int timeoutMs, int alsoFd) {
  if (lost()) return false;
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  // A full socket is sent on the next pump.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    // A successful prepare_read must be matched by a read or a cancel on every path, or other
    // readers of the display would be blocked.
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd fds[] = {{wl_display_get_fd(display_), POLLIN, 0}, {alsoFd, POLLIN, 0}};
  const int ready = poll(fds, alsoFd >= 0 ? 2 : 1, timeoutMs);
  // Errors and hang-ups also go to the read, which is what records them on the display. A poll cut
  // short by a signal returns -1 and counts as no events.
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
    if (wl_display_read_events(display_) != 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  // Handlers run here and may themselves cause the error, so it is tested once more.
  return wl_display_dispatch_pending(display_) >= 0 && !lost();
}

bool Connection::Roundtrip() { return !lost() && wl_display_roundtrip(display_) >= 0; }

// A display error is fatal and stays set, so a lost connection does not recover.
bool Connection::lost() const { return wl_display_get_error(display_) != 0; }

}  // namespace platform::wayland
