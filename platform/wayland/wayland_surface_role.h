#pragma once
// What makes a surface the saver's cover of one output: a layer-shell
// overlay, or, where the compositor has no layer shell, a fullscreen
// toplevel on that output. Either tells its size and its end to a listener.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::wayland {

class Connection;
struct Output;

class RoleListener {
 public:
  virtual ~RoleListener() = default;
  // The size in surface units; 0 leaves it to the client.
  virtual void RoleConfigured(int32_t width, int32_t height) = 0;
  // The compositor took the surface away.
  virtual void RoleClosed() = 0;
};

class SurfaceRole {
 public:
  virtual ~SurfaceRole() = default;
};

// An overlay of the layer shell over every other surface, with the keyboard
// held exclusively. `name` is its namespace.
std::unique_ptr<SurfaceRole> MakeOverlayRole(Connection& connection, Output& output,
                                             wl_surface* surface, const std::string& name,
                                             RoleListener& listener);
// A toplevel made fullscreen on `output`, titled `name`, that asks to be
// activated where the compositor offers activation.
std::unique_ptr<SurfaceRole> MakeFullscreenRole(Connection& connection, Output& output,
                                                wl_surface* surface, const std::string& name,
                                                RoleListener& listener);

}  // namespace platform::wayland
