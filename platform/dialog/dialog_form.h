#pragma once
// The window of a skinned dialog as a plain object: caption, icon, frame,
// position and size, and the controls it holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog_controls.h"
#include "platform/graphics/surface.h"
#include "platform/types.h"

namespace platform {

// The classic window metrics of a sizable frame with a caption: the client area
// lies this many pixels inside the outer window.
inline constexpr int32_t kFrameLeftPx = 4;
inline constexpr int32_t kFrameTopPx = 23;  // frame and caption with its lower edge
inline constexpr int32_t kFrameExtraWidthPx = 8;
inline constexpr int32_t kFrameExtraHeightPx = 27;

class DialogForm {
 public:
  std::u16string caption;
  std::shared_ptr<const Surface> icon;
  bool minButton = true;
  bool maxButton = false;
  bool showInTaskbar = false;
  // Every control of the form, back to front.
  std::vector<DialogControl*> controls;

  // Outer position and size in twips, as the forms toolkit keeps them.
  void Move(float left, float top, float width, float height);
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  // The outer rectangle and the client area in screen pixels.
  Rect WindowRectPx(float twipsPerPixelX, float twipsPerPixelY) const;
  Rect ClientRectPx(float twipsPerPixelX, float twipsPerPixelY) const;

  // The window that owns the form (another program's, such as the control
  // panel's): the form stays above it, and a modal show disables it until the
  // form goes. 0 for none.
  Handle owner = 0;

  // Set by the toolkit when it loads the form.
  Handle hWnd = 0;
  // The close box, the control menu or the system's close key.
  std::function<void()> closeRequested;
  // The Esc key.
  std::function<void()> cancelRequested;
  // The Enter key: the dialog's OK action.
  std::function<void()> okRequested;

  // Set by the native peer: called when the position or size changes.
  std::function<void()> onChanged;
  // The native window went: no change of the form or its controls reaches it.
  void DetachPeers();

  DialogControl* Find(std::u16string_view name) const;
  // Where a control lies in the client area: inside its picture box, past the
  // box's border.
  Rect ClientBounds(const DialogControl& control) const;
  // The topmost visible control at a point of the client area; null for none.
  const DialogControl* ControlAt(int32_t x, int32_t y) const;
  // The pointer shown at a point: the custom icon of the topmost control there
  // when it is enabled, else the default.
  const CursorImage* MouseIconAt(int32_t x, int32_t y) const;

 private:
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace platform
