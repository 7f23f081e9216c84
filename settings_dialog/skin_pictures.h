#pragma once
// The embedded pictures of the settings dialog, decoded.
#include <memory>

#include "platform/dialog/dialog_controls.h"
#include "platform/graphics/surface.h"

namespace settings_dialog {

struct SkinPictures {
  platform::Surface backgroundTile;
  std::shared_ptr<const platform::Surface> headerPlate;
  std::shared_ptr<const platform::Surface> buttonReleased;
  std::shared_ptr<const platform::Surface> buttonPressed;
  std::shared_ptr<const platform::Surface> radioSet;
  std::shared_ptr<const platform::Surface> radioClear;
  std::shared_ptr<const platform::Surface> formIcon;
  std::shared_ptr<const platform::CursorImage> handCursor;
};

// The pictures at the screen's resolution (drawn for 15 twips to the pixel).
// A picture whose data cannot be decoded comes out empty.
SkinPictures LoadSkinPictures(float twipsPerPixelX, float twipsPerPixelY);

}  // namespace settings_dialog
