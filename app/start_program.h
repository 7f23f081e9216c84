#pragma once
// The program's start-up procedure, Zolen_B's Main.
#include "platform/forms.h"
#include "platform/system.h"

namespace Zolen_B {

// The single-instance test, then the mode of the command line.
// The forms it loads stay in `forms`; the program lives while one is loaded.
// A conversion error passes to the caller as platform::ConversionError.
void Main(platform::System& sys, platform::Forms& forms);

}  // namespace Zolen_B
