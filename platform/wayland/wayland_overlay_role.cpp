/*
 * Gives a wl_surface the layer-shell role that lays it over everything on one output and takes the
 * keyboard. The constructor only queues the layer's properties; they apply when the surface's
 * owner makes its first commit, without a buffer, and the compositor answers that with a
 * configure. Configure and Closed forward to the RoleListener, which must outlive the role.
 */
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_surface_role.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace platform::wayland {

namespace {

constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// Other surfaces are not moved out of the way: the overlay lies over them.
constexpr int32_t kNoExclusiveZone = -1;
// Asks for keyboard focus for as long as the surface is shown, so that keys do not reach other
// programs.
constexpr uint32_t kKeyboardExclusive = 1;

class OverlayRole : public SurfaceRole {
 public:
  OverlayRole(Connection& connection, Output& output, wl_surface* surface, const std::string& name,
              RoleListener& listener)
      : listener_(listener) {
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell(), surface, output.proxy,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, name.c_str());
    // Static because libwayland keeps the pointer for the life of the proxy.
    static const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    // Size 0 x 0 with every edge anchored: as large as the output.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, kNoExclusiveZone);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, kKeyboardExclusive);
  }
  // Has to run before the wl_surface is destroyed; the overlay resets its role first for that
  // reason.
  ~OverlayRole() override { zwlr_layer_surface_v1_destroy(layer_); }
  // The listener was registered with this object's address, so a copy would not receive events and
  // would destroy the same proxy twice.
  OverlayRole(const OverlayRole&) = delete;
  OverlayRole& operator=(const OverlayRole&) = delete;

 private:
  static void Configure(void* self, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                        uint32_t height) {
    // The acknowledgement must precede the commit that answers this configure. The listener draws
    // nothing itself, it only notes the size, so that commit comes later.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<OverlayRole*>(self)->listener_.RoleConfigured(static_cast<int32_t>(width),
                                                              static_cast<int32_t>(height));
  }
  static void Closed(void* self, zwlr_layer_surface_v1*) {
    static_cast<OverlayRole*>(self)->listener_.RoleClosed();
  }

  RoleListener& listener_;
  zwlr_layer_surface_v1* layer_ = nullptr;
};

}  // namespace

std::unique_ptr<SurfaceRole> MakeOverlayRole(Connection& connection, Output& output,
                                             wl_surface* surface, const std::string& name,
                                             RoleListener& listener) {
  return std::make_unique<OverlayRole>(connection, output, surface, name, listener);
}

}  // namespace platform::wayland
