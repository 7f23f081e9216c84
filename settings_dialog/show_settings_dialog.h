#pragma once
#include "platform/system.h"

namespace settings_dialog {

inline constexpr char16_t kDialogCaption[] = u"Zolenの設定";

// Loads the settings dialog Zolen_P and shows it modally, owned by `owner` (0:
// no owner). Returns when the modal show ends (the window was closed); its
// buttons may end the program before that.
void ShowSettingsDialogModal(platform::System& sys, platform::Handle owner = 0);

}  // namespace settings_dialog
