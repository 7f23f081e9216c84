/*
 * Keeps one output covered by a surface and puts scaled pictures on it through shared-memory
 * buffers. The constructor creates the surface, gives it a role and commits it empty; nothing can
 * be drawn until the role's configure has come back with a size. DrawScaled then plans the buffer,
 * fills a free one and hands it to Commit, which sends it with its scale, damage and frame
 * callback. A draw that cannot go ahead leaves the dirty flag alone, so the caller can try again.
 */
#include "platform/wayland/wayland_overlay.h"

#include <cstring>

#include "platform/wayland/wayland_output_plan.h"
#include "viewporter-client.h"

namespace platform::wayland {

namespace {

// The wl_compositor versions that brought set_buffer_scale and damage_buffer; sending either to an
// older one is a protocol error.
constexpr uint32_t kBufferScaleSince = 3;
constexpr uint32_t kBufferDamageSince = 4;

}  // namespace

Overlay::Overlay(Connection& connection, Output& output, const std::string& name)
    : connection_(connection), output_(output) {
  surface_ = wl_compositor_create_surface(connection_.compositor());
  role_ = connection_.layerShell() ? MakeOverlayRole(connection_, output_, surface_, name, *this)
                                   : MakeFullscreenRole(connection_, output_, surface_, name, *this);
  if (connection_.viewporter())
    viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
  // The first commit, without a buffer, asks for the configure.
  wl_surface_commit(surface_);
}

Overlay::~Overlay() {
  // A pending callback holds a pointer to this overlay, so it goes first. The viewport and the
  // role go before the surface they belong to, and the buffers after it, since it may still show
  // one.
  if (frame_) wl_callback_destroy(frame_);
  if (viewport_) wp_viewport_destroy(viewport_);
  role_.reset();
  wl_surface_destroy(surface_);
  buffers_.reset();
}

void Overlay::RoleConfigured(int32_t width, int32_t height) {
  const OutputSize size = output_.size();
  // A compositor that leaves the size to the client gets the output's.
  width_ = width > 0 ? width : size.pixelWidth / size.scale;
  // Each extent falls back by itself: an output of 2560 x 1440 pixels at scale 2 gives 1280 x 720
  // surface units.
  height_ = height > 0 ? height : size.pixelHeight / size.scale;
  dirty_ = true;
}

void Overlay::FrameDone(void* self, wl_callback* callback, uint32_t) {
  auto* overlay = static_cast<Overlay*>(self);
  wl_callback_destroy(callback);
  overlay->frame_ = nullptr;
}

void Overlay::Draw(const Surface& picture) {
  DrawScaled(picture, {0, 0, picture.width(), picture.height()},
             {picture.width(), picture.height()});
}

bool Overlay::DrawScaled(const Surface& from, const PixelArea& source, PictureSize picture) {
  if (closed_ || !configured() || picture.width <= 0 || picture.height <= 0 || from.empty())
    return false;
  const OverlayPlan plan = PlanOverlay(picture, width_, height_, output_.scale, viewport_ != nullptr);
  if (!buffers_ || buffers_->width() != plan.bufferWidth ||
      buffers_->height() != plan.bufferHeight) {
    // Points into the set of buffers about to be replaced, so it must be cleared first.
    shown_ = nullptr;
    buffers_ = ShmBuffers::Create(connection_.shm(), plan.bufferWidth, plan.bufferHeight);
  }
  // If creating the buffers failed, the pointer is null and the next draw tries again.
  ShmBuffers::Buffer* buffer = buffers_ ? buffers_->Free() : nullptr;
  if (!buffer) return false;
  const bool whole = source.x == 0 && source.y == 0 && source.width == from.width() &&
                     source.height == from.height();
  // One block copy will do when no scaling is needed; it relies on rows of exactly width * 4 bytes
  // on both sides, 8294400 bytes for 1920 x 1080.
  if (whole && plan.bufferWidth == from.width() && plan.bufferHeight == from.height()) {
    std::memcpy(buffer->pixels, from.row(0),
                static_cast<std::size_t>(from.width()) * from.height() * 4);
  } else {
    Surface target;
    // The target borrows the buffer's memory, so the stretch writes there without a copy in
    // between.
    target.adopt(buffer->pixels, plan.bufferWidth, plan.bufferHeight);
    StretchTransfer(target, 0, 0, plan.bufferWidth, plan.bufferHeight, from, source.x, source.y,
                    source.width, source.height);
  }
  Commit(plan, *buffer);
  return true;
}

bool Overlay::CopyShownFrame(Surface& into) const {
  // A non-null shown_ implies buffers_ exists, as both change together in DrawScaled.
  if (!shown_ || buffers_->width() != into.width() || buffers_->height() != into.height())
    return false;
  std::memcpy(into.row(0), shown_->pixels, static_cast<std::size_t>(into.width()) * into.height() * 4);
  return true;
}

void Overlay::Commit(const OverlayPlan& plan, ShmBuffers::Buffer& buffer) {
  if (connection_.compositorVersion() >= kBufferScaleSince)
    wl_surface_set_buffer_scale(surface_, plan.bufferScale);
  if (viewport_) {
    if (plan.viewportWidth > 0)
      wp_viewport_set_destination(viewport_, plan.viewportWidth, plan.viewportHeight);
    else
      wp_viewport_set_destination(viewport_, -1, -1);
  }
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  if (connection_.compositorVersion() >= kBufferDamageSince)
    wl_surface_damage_buffer(surface_, 0, 0, plan.bufferWidth, plan.bufferHeight);
  else
    wl_surface_damage(surface_, 0, 0, width_, height_);
  // The frame request takes effect with the commit below, so it has to come before it. While one
  // is outstanding no second is made, and framePending follows the first.
  if (!frame_) {
    static const wl_callback_listener kFrameListener = {FrameDone};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrameListener, this);
  }
  wl_surface_commit(surface_);
  // From the commit on the compositor may read these pixels, so the buffer must not be drawn into
  // again yet.
  buffer.busy = true;
  shown_ = &buffer;
  dirty_ = false;
}

}  // namespace platform::wayland
