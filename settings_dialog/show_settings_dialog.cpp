/*
 * Builds the dialog, sets its owner before Form_Load centres over it, and shows it unless loading
 * failed or already unloaded it.
 */
#include "settings_dialog/show_settings_dialog.h"

#include "settings_dialog/zolen_p.h"

namespace settings_dialog {

void ShowSettingsDialogModal(platform::System& sys, platform::Handle owner) {
  Zolen_P form(sys);
  form.Window().owner = owner;
  if (!sys.dialogs.Load(form.Window())) return;
  form.Form_Load();
  if (!form.IsUnloaded()) sys.dialogs.ShowModal(form.Window());
}

}  // namespace settings_dialog
