#include "app/start_program.h"

#include <memory>
#include <optional>

#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/text/numbers.h"
#include "preview/show_preview.h"
#include "saver/zolen_s.h"
#include "settings_dialog/show_settings_dialog.h"
#include "startup/command_line.h"
#include "startup/is_win_nt.h"
#include "startup/settings_file.h"
#include "startup/zolen_b.h"

namespace Zolen_B {
namespace {

// Window ids as X programs print them (0x...) are read as well.
std::optional<double> HexHandle(const std::u16string& text, bool wholeText) {
  std::optional<int64_t> id = HexWindowId(text, wholeText);
  if (!id) return std::nullopt;
  return static_cast<double>(*id);
}

// Preview: whatever number the handle text begins with.
platform::Handle LenientHandle(const std::u16string& text) {
  std::optional<int32_t> handle = platform::RoundToInt32(
      HexHandle(text, false).value_or(platform::ReadLeadingNumber(text)));
  if (!handle)
    throw platform::ConversionError("the preview window handle \"" + platform::ToUtf8(text) +
                                    "\" is out of range");
  return *handle;
}

// Password change: the whole handle text must be a number.
platform::Handle StrictHandle(const std::u16string& text) {
  std::optional<double> number = HexHandle(text, true);
  if (!number) number = platform::ParseNumber(text);
  std::optional<int32_t> handle = number ? platform::RoundToInt32(*number) : std::nullopt;
  if (!handle)
    throw platform::ConversionError("the window handle \"" + platform::ToUtf8(text) +
                                    "\" is not a number");
  return *handle;
}

// Settings: the window that asks for the dialog (the control panel's), when the
// handle text names one; any other text opens the dialog without an owner.
platform::Handle OwnerHandle(platform::Windowing& ui, const std::u16string& text) {
  std::optional<double> number = HexHandle(text, true);
  if (!number) number = platform::ParseNumber(text);
  const std::optional<int32_t> handle = number ? platform::RoundToInt32(*number) : std::nullopt;
  return handle && *handle != 0 && ui.IsWindow(*handle) ? *handle : 0;
}

}  // namespace

void Main(platform::System& sys, platform::Forms& forms) {
  platform::Handle saver = sys.ui.FindWindowA(saver::kSaverCaption);
  platform::Handle dialog = sys.ui.FindWindowA(settings_dialog::kDialogCaption);
  if (saver != 0 || dialog != 0) {
    // A second settings dialog brings back the one that is open.
    if (dialog != 0 && ModeLetter(sys.os.Command()) == u"C") {
      ScratchResult = sys.ui.ShowWindow(dialog, platform::SW_RESTORE);
      ScratchResult = sys.ui.SetForegroundWindow(dialog);
    }
    sys.ui.EndProgram();
  }
  // Two starts a moment apart may both find no window: the claim settles it.
  const bool opensSaverOrDialog = sys.os.Command().empty() ||
                                  ModeLetter(sys.os.Command()) == u"S" ||
                                  ModeLetter(sys.os.Command()) == u"C";
  if (opensSaverOrDialog && !sys.ui.ClaimInstance()) sys.ui.EndProgram();

  if (ModeLetter(sys.os.Command()) == u"P") {
    preview::ShowPreview(sys, forms, LenientHandle(HandleText(sys.os.Command())));
    return;
  }

  LoadSettings(sys, {Sound_02::BgmKind, Sound_02::BgmRepeat, Sound_02::BgmFile});

  if (ModeLetter(sys.os.Command()) == u"A") {
    if (IsWinNT(sys) == platform::kFalse)
      ScratchResult =
          sys.os.PwdChangePasswordA("SCRSAVE", StrictHandle(HandleText(sys.os.Command())), 0, 0);
    sys.ui.EndProgram();
  }
  if (ModeLetter(sys.os.Command()) == u"C") {
    settings_dialog::ShowSettingsDialogModal(sys, OwnerHandle(sys.ui, HandleText(sys.os.Command())));
    sys.ui.EndProgram();
  }
  if (!sys.os.Command().empty() && ModeLetter(sys.os.Command()) != u"S") sys.ui.EndProgram();

  if (ModeLetter(sys.os.Command()) == u"S") CursorState = sys.ui.ShowCursor(0);
  forms.Add(std::make_unique<saver::Zolen_S>(sys))->Form_Load();
}

}  // namespace Zolen_B
