#pragma once
// The connection to the compositor of WAYLAND_DISPLAY, the globals the saver
// binds, and the outputs as they come and go.
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/wayland_output_plan.h"
#include "platform/wayland/wayland_seats.h"

struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct wp_viewporter;
struct xdg_activation_v1;
struct xdg_wm_base;

namespace platform::wayland {

class Connection;

struct Output {
  Connection* owner = nullptr;
  uint32_t name = 0;  // the global's name in the registry
  wl_output* proxy = nullptr;
  int32_t modeWidth = 0;
  int32_t modeHeight = 0;
  int32_t transform = 0;
  int32_t scale = 1;
  // A done event has come since the output's mode was known.
  bool ready = false;
  OutputSize size() const;
};

class Connection {
 public:
  // Connects and learns the globals; null when no compositor answers.
  static std::unique_ptr<Connection> Open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  uint32_t compositorVersion() const { return compositorVersion_; }
  wl_shm* shm() const { return shm_; }
  // Every seat, listening from the moment it was bound.
  Seats& seats() { return seats_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  // Where the layer shell is missing: fullscreen toplevels, and activation
  // where the compositor offers it.
  xdg_wm_base* wmBase() const { return wmBase_; }
  xdg_activation_v1* activation() const { return activation_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  // The socket's name, as WAYLAND_DISPLAY gives it (or libwayland's default).
  const std::string& socketName() const { return socketName_; }

  // An output told its complete state (first or again), or is about to go.
  std::function<void(Output&)> outputChanged;
  std::function<void(Output&)> outputGoing;

  // Sends what is queued, waits at most `timeoutMs` for the compositor (or
  // for `alsoFd` to become readable) and dispatches what came. False once the
  // connection is lost.
  bool Pump(int timeoutMs, int alsoFd = -1);
  // Waits until the compositor has handled every request sent so far.
  bool Roundtrip();
  bool lost() const;

 private:
  explicit Connection(wl_display* display);
  static void Global(void* self, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void GlobalRemove(void* self, wl_registry* registry, uint32_t name);
  void AddOutput(uint32_t name, uint32_t version);
  static void OutputDone(void* output, wl_output* proxy);
  static void Ping(void* self, xdg_wm_base* wmBase, uint32_t serial);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  Seats seats_{*this};
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::string socketName_;
};

}  // namespace platform::wayland
