#pragma once
// Stretch frames drawn by the X server: the picture is kept in a pixmap of the
// server, each part of it uploaded once while it stays the same (a transition
// needs a strip at first and a few more columns or rows per frame), and each
// frame is a RENDER composite through a scaling transform with the nearest
// filter.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_nearest_strips.h"

namespace platform::x11 {

class ServerStretch {
 public:
  // nullptr when the server has no RENDER, or no picture format for the
  // window's visual.
  static std::unique_ptr<ServerStretch> Create(const Connection& connection, Window window);
  ~ServerStretch();
  ServerStretch(const ServerStretch&) = delete;
  ServerStretch& operator=(const ServerStretch&) = delete;

  // Shows `source` of `picture` stretched over `target` of the window to
  // `precision`: one composite within one step, several strips for an exact
  // frame. Only the part of `source` not uploaded yet goes to the server; all
  // of it when `content` differs from the last one's. False when the server
  // failed the pixmap, its picture, an upload or a frame of this picture (it is
  // out of memory, say): nothing more of it is sent, and the next picture tries
  // again.
  bool Show(const Surface& picture, uint64_t content, const PixelArea& source,
            const PixelArea& target, StretchPrecision precision);
  // Draws the last frame again (the window was exposed).
  void Repaint();
  // The part of the window the last frame covers.
  const PixelArea& Target() const { return target_; }

 private:
  ServerStretch(const Connection& connection, Window window, XRenderPictFormat* format);
  // Makes `area` of the picture present in the pixmap; false when the pixmap
  // cannot be made.
  bool Upload(const Surface& picture, const PixelArea& area);
  bool MakePixmap(int32_t width, int32_t height);
  // The picture is given up to the client's stretch, said once.
  bool Fail(uint64_t content);
  void Put(const Surface& picture, const PixelArea& part);
  void ReleasePixmap();
  void Composite();
  // The frame sent before is drawn before the next one is sent, so that the
  // requests never pile up in the server.
  // False when a request sent since the last wait failed.
  bool WaitUntilDrawn();

  const Connection& connection_;
  Display* display_;
  Window window_;
  XRenderPictFormat* format_;
  Picture windowPicture_ = 0;
  Pixmap pixmap_ = 0;
  Picture picturePicture_ = 0;
  int32_t pixmapWidth_ = 0;
  int32_t pixmapHeight_ = 0;
  uint64_t content_ = 0;
  uint64_t failedContent_ = 0;  // the picture the server failed, if any
  ErrorWatch watch_;
  // The part of the picture the pixmap holds: transitions ask for strips that
  // grow from one edge, so a rectangle describes it.
  PixelArea uploaded_;
  bool hasFrame_ = false;
  bool drawPending_ = false;
  PixelArea target_;
  // The last frame's strips.
  std::vector<NearestStrip> columns_;
  std::vector<NearestStrip> rows_;
};

}  // namespace platform::x11
