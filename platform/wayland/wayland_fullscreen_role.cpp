/*
 * Gives a wl_surface the role of a fullscreen xdg toplevel on one output and reports its size and
 * closing to a RoleListener. The constructor sends its requests but commits nothing: the surface's
 * owner commits once without a buffer afterwards, and the configure events then reach the static
 * callbacks. A toplevel configure only stores a size; the surface configure that follows
 * acknowledges it and passes it on. Where activation is offered, the role also spends a token to
 * ask for focus.
 */
#include <cstdlib>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_surface_role.h"
#include "xdg-activation-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {

namespace {

// Fills the listener slots whose events do not matter here; libwayland aborts when an event
// arrives for a null slot.
template <class... Args>
void Ignore(void*, Args...) {}

class FullscreenRole : public SurfaceRole {
 public:
  FullscreenRole(Connection& connection, Output& output, wl_surface* surface,
                 const std::string& name, RoleListener& listener)
      : surface_(surface), listener_(listener) {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.wmBase(), surface);
    // Static because libwayland keeps a pointer to the table, not a copy, so it must outlive the
    // proxy.
    static const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};
    xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    static const xdg_toplevel_listener kToplevelListener = {
        ToplevelConfigure, ToplevelClose, Ignore<xdg_toplevel*, int32_t, int32_t>,
        Ignore<xdg_toplevel*, wl_array*>};
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, name.c_str());
    xdg_toplevel_set_app_id(toplevel_, "zolen");
    xdg_toplevel_set_fullscreen(toplevel_, output.proxy);
    if (connection.activation()) AskActivation(connection.activation());
  }
  ~FullscreenRole() override {
    // Set only while the token's done event is outstanding; destroying it keeps TokenDone from
    // running with a freed role.
    if (token_) xdg_activation_token_v1_destroy(token_);
    // xdg-shell wants the toplevel gone before the xdg_surface it was made from.
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
  }
  FullscreenRole(const FullscreenRole&) = delete;
  FullscreenRole& operator=(const FullscreenRole&) = delete;

 private:
  // The token the launcher handed down where there is one, else one of our
  // own for this surface.
  void AskActivation(xdg_activation_v1* activation) {
    activation_ = activation;
    // A token is good for one activation.
    if (const char* handed = std::getenv("XDG_ACTIVATION_TOKEN"); handed && *handed) {
      xdg_activation_v1_activate(activation_, handed, surface_);
      // With the variable gone, the role of a second output finds no handed token and requests its
      // own instead of reusing the spent one.
      unsetenv("XDG_ACTIVATION_TOKEN");
      return;
    }
    token_ = xdg_activation_v1_get_activation_token(activation_);
    static const xdg_activation_token_v1_listener kTokenListener = {TokenDone};
    xdg_activation_token_v1_add_listener(token_, &kTokenListener, this);
    xdg_activation_token_v1_set_surface(token_, surface_);
    // The token's surface has to be set before this commit; the answer comes later, in TokenDone.
    xdg_activation_token_v1_commit(token_);
  }
  static void TokenDone(void* self, xdg_activation_token_v1* token, const char* value) {
    auto* role = static_cast<FullscreenRole*>(self);
    xdg_activation_v1_activate(role->activation_, value, role->surface_);
    xdg_activation_token_v1_destroy(token);
    role->token_ = nullptr;
  }
  static void ToplevelConfigure(void* self, xdg_toplevel*, int32_t width, int32_t height,
                                wl_array*) {
    auto* role = static_cast<FullscreenRole*>(self);
    // Either extent may be 0, which leaves the choice to the client; the listener has to cope with
    // that.
    role->width_ = width;
    role->height_ = height;
  }
  static void ToplevelClose(void* self, xdg_toplevel*) {
    static_cast<FullscreenRole*>(self)->listener_.RoleClosed();
  }
  // The toplevel's state is complete with its surface's configure.
  static void SurfaceConfigure(void* self, xdg_surface* xdgSurface, uint32_t serial) {
    auto* role = static_cast<FullscreenRole*>(self);
    xdg_surface_ack_configure(xdgSurface, serial);
    role->listener_.RoleConfigured(role->width_, role->height_);
  }

  wl_surface* surface_;
  RoleListener& listener_;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  xdg_activation_token_v1* token_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace

std::unique_ptr<SurfaceRole> MakeFullscreenRole(Connection& connection, Output& output,
                                                wl_surface* surface, const std::string& name,
                                                RoleListener& listener) {
  return std::make_unique<FullscreenRole>(connection, output, surface, name, listener);
}

}  // namespace platform::wayland
