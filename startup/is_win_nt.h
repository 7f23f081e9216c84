#pragma once
#include "platform/system.h"
#include "platform/types.h"

namespace Zolen_B {

// True (-1) when the operating system belongs to the NT family.
platform::Boolean IsWinNT(platform::System& sys);

}  // namespace Zolen_B
