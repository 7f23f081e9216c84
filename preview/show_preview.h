#pragma once
#include "platform/forms.h"
#include "platform/system.h"

namespace preview {

// The preview steps: sizes Zolen_R to the host window, makes it a child of the
// host and shows it. The form stays in `forms` while it is loaded. Throws
// platform::ConversionError when the host is too large for the size arithmetic.
void ShowPreview(platform::System& sys, platform::Forms& forms, platform::Handle host);

}  // namespace preview
