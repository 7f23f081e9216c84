/*
 * Puts the picture on one output. The constructor sets up the surface and commits it empty, the
 * compositor answers with Configure, and from then on Draw plans a buffer, fills a free one and
 * commits it. The callbacks run while the connection dispatches events and only record what
 * happened: the size, the closing, the end of a frame. Whoever owns the overlay reads that and
 * calls Draw again.
 */
#include "platform/wayland/wayland_overlay.h"

#include <cstring>

#include "platform/wayland/wayland_output_plan.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace platform::wayland {

namespace {

constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// Other surfaces are not moved out of the way: the overlay lies over them.
constexpr int32_t kNoExclusiveZone = -1;
// In the layer-shell protocol 1 asks for all keyboard input while the surface is shown.
constexpr uint32_t kKeyboardExclusive = 1;
// The wl_surface versions that brought set_buffer_scale and damage_buffer; sending either to an
// older surface is a protocol error that ends the connection.
constexpr uint32_t kBufferScaleSince = 3;
constexpr uint32_t kBufferDamageSince = 4;

}  // namespace

Overlay::Overlay(Connection& connection, Output& output, const std::string& layerNamespace)
    : connection_(connection), output_(output) {
  surface_ = wl_compositor_create_surface(connection_.compositor());
  layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface_,
                                                 output_.proxy, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                 layerNamespace.c_str());
  // Static, because libwayland keeps the pointer to the listener and not a copy.
  static const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};
  zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
  // Size 0 x 0 with every edge anchored: as large as the output.
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, kNoExclusiveZone);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, kKeyboardExclusive);
  if (connection_.viewporter())
    viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
  // The first commit, without a buffer, asks for the configure.
  wl_surface_commit(surface_);
}

// The layer role goes before the surface it belongs to, and the buffers last, when no surface of
// ours shows them any more. A pending frame callback is destroyed first, so FrameDone cannot run
// on a dead overlay.
Overlay::~Overlay() {
  if (frame_) wl_callback_destroy(frame_);
  if (viewport_) wp_viewport_destroy(viewport_);
  zwlr_layer_surface_v1_destroy(layer_);
  wl_surface_destroy(surface_);
  buffers_.reset();
}

void Overlay::Configure(void* self, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                        uint32_t height) {
  auto* overlay = static_cast<Overlay*>(self);
  // The compositor wants the serial acknowledged before the next commit, which Draw makes.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  const OutputSize size = overlay->output_.size();
  // A compositor that leaves the size to the client gets the output's.
  overlay->width_ = width > 0 ? static_cast<int32_t>(width) : size.pixelWidth / size.scale;
  overlay->height_ = height > 0 ? static_cast<int32_t>(height) : size.pixelHeight / size.scale;
  // The new size needs a new picture, even where the picture itself has not changed.
  overlay->dirty_ = true;
}

void Overlay::Closed(void* self, zwlr_layer_surface_v1*) {
  static_cast<Overlay*>(self)->closed_ = true;
}

void Overlay::FrameDone(void* self, wl_callback* callback, uint32_t) {
  auto* overlay = static_cast<Overlay*>(self);
  // A frame callback fires once; clearing the pointer lets the next Draw ask for another.
  wl_callback_destroy(callback);
  overlay->frame_ = nullptr;
}

void Overlay::Draw(const Surface& picture) {
  // Layer-shell forbids a buffer before the first configure, so nothing is attached until a size
  // is known.
  if (closed_ || !configured() || picture.empty()) return;
  const OverlayPlan plan = PlanOverlay({picture.width(), picture.height()}, width_, height_,
                                       output_.scale, viewport_ != nullptr);
  // The buffers are kept from frame to frame and made anew only when the plan's size changes. If
  // Create fails, buffers_ is null and the next Draw tries again.
  if (!buffers_ || buffers_->width() != plan.bufferWidth ||
      buffers_->height() != plan.bufferHeight)
    buffers_ = ShmBuffers::Create(connection_.shm(), plan.bufferWidth, plan.bufferHeight);
  ShmBuffers::Buffer* buffer = buffers_ ? buffers_->Free() : nullptr;
  // The compositor still holds the buffers, or there are none: dirty_ is left as it was, so the
  // picture is not lost.
  if (!buffer) return;
  if (plan.bufferWidth == picture.width() && plan.bufferHeight == picture.height()) {
    // One copy for the whole picture, at 4 bytes a pixel; it relies on the rows lying one after
    // another without padding.
    std::memcpy(buffer->pixels, picture.row(0),
                static_cast<std::size_t>(picture.width()) * picture.height() * 4);
  } else {
    // The target draws straight into the shared memory, so the scaled picture needs no second
    // copy.
    Surface target;
    target.adopt(buffer->pixels, plan.bufferWidth, plan.bufferHeight);
    StretchTransfer(target, 0, 0, plan.bufferWidth, plan.bufferHeight, picture, 0, 0,
                    picture.width(), picture.height());
  }
  if (connection_.compositorVersion() >= kBufferScaleSince)
    wl_surface_set_buffer_scale(surface_, plan.bufferScale);
  // The destination stays set from commit to commit, so a plan without a viewport has to clear it;
  // -1 x -1 is the protocol's way to do so.
  if (viewport_) {
    if (plan.viewportWidth > 0)
      wp_viewport_set_destination(viewport_, plan.viewportWidth, plan.viewportHeight);
    else
      wp_viewport_set_destination(viewport_, -1, -1);
  }
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  // damage_buffer counts in buffer pixels, the older request in surface units, hence the two
  // sizes.
  if (connection_.compositorVersion() >= kBufferDamageSince)
    wl_surface_damage_buffer(surface_, 0, 0, plan.bufferWidth, plan.bufferHeight);
  else
    wl_surface_damage(surface_, 0, 0, width_, height_);
  // At most one callback is outstanding. It has to be requested before the commit, as it belongs
  // to the frame that commit shows.
  if (!frame_) {
    static const wl_callback_listener kFrameListener = {FrameDone};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrameListener, this);
  }
  wl_surface_commit(surface_);
  // The buffer must not be written again until the compositor releases it, which clears the flag.
  buffer->busy = true;
  dirty_ = false;
}

}  // namespace platform::wayland
