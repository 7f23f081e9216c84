#pragma once
// Zolen_B, the start-up module: its shared globals.
#include <cstdint>
#include <optional>

namespace Zolen_B {

// Grid cell size of the light field in pixels.
inline int16_t Density = 0;
// Mouse position when the settings dialog opened: start and end of its animations.
inline int16_t CursorX = 0;
inline int16_t CursorY = 0;
// Empty until saver mode hides the cursor; then the display count that the last
// ShowCursor call returned.
inline std::optional<int32_t> CursorState;
// Results of system calls that nobody examines.
inline int32_t ScratchResult = 0;

}  // namespace Zolen_B
