#pragma once
// The saver on one output: a surface that covers it (a layer-shell overlay,
// or a fullscreen toplevel where the compositor has no layer shell). It shows
// the window's picture, scaled to its output.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/surface.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_output_plan.h"
#include "platform/wayland/wayland_shm_buffers.h"
#include "platform/wayland/wayland_surface_role.h"

struct wp_viewport;

namespace platform::wayland {

class Overlay : private RoleListener {
 public:
  // `name`: the layer's namespace, or the toplevel's title.
  Overlay(Connection& connection, Output& output, const std::string& name);
  ~Overlay() override;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  Output& output() const { return output_; }
  wl_surface* surface() const { return surface_; }
  bool configured() const { return width_ > 0 && height_ > 0; }
  // The compositor has taken the surface away.
  bool closed() const { return closed_; }
  // Size in surface units, as the compositor configured it.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // A frame was committed and the compositor has not yet said it was shown.
  bool framePending() const { return frame_ != nullptr; }
  bool dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }

  // Commits `picture` when a buffer is free; it stays dirty otherwise.
  void Draw(const Surface& picture);
  // Commits `source` of `from` stretched over all of a picture of size
  // `picture`, written once, straight into the free buffer; false (and still
  // dirty) while none is free.
  bool DrawScaled(const Surface& from, const PixelArea& source, PictureSize picture);
  // The frame last committed, where its buffer is `into`'s size.
  bool CopyShownFrame(Surface& into) const;

 private:
  void RoleConfigured(int32_t width, int32_t height) override;
  void RoleClosed() override { closed_ = true; }
  static void FrameDone(void* self, wl_callback* callback, uint32_t time);
  void Commit(const OverlayPlan& plan, ShmBuffers::Buffer& buffer);

  Connection& connection_;
  Output& output_;
  wl_surface* surface_ = nullptr;
  std::unique_ptr<SurfaceRole> role_;
  wp_viewport* viewport_ = nullptr;
  wl_callback* frame_ = nullptr;
  std::unique_ptr<ShmBuffers> buffers_;
  // The buffer committed last, which the compositor shows.
  const ShmBuffers::Buffer* shown_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool closed_ = false;
  bool dirty_ = true;
};

}  // namespace platform::wayland
