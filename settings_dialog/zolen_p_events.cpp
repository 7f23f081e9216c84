// Zolen_P: what the controls do — choosing the music source and file, the
// density, the link label, and leaving with or without saving.
#include "music/sound_02.h"
#include "platform/text/ansi_text.h"
#include "platform/text/numbers.h"
#include "settings_dialog/zolen_p.h"
#include "startup/settings_file.h"
#include "startup/zolen_b.h"

namespace settings_dialog {

namespace {
constexpr char16_t kSaveFailed[] = u"設定を保存できませんでした。\nZolen.ini に書き込めません。";
constexpr char16_t kPathNotStorable[] =
    u"このファイル名は設定ファイルに保存できない文字を含んでいます。\n別のファイルを選んでください。";
constexpr char16_t kPathTooLong[] = u"ファイルのパスが長すぎます。\n別のファイルを選んでください。";
}  // namespace

void Zolen_P::Img_BGM_MouseDown(int16_t Index, int16_t, int16_t, float, float) {
  ChooseMusicSource(Index);
}

void Zolen_P::lbl_BGM_MouseDown(int16_t Index, int16_t, int16_t, float, float) {
  ChooseMusicSource(Index);
}

void Zolen_P::ChooseMusicSource(int16_t Index) {
  for (LoopIndex = 0; LoopIndex <= 2; ++LoopIndex) Img_BGM[LoopIndex].SetPicture(Img_Opt_off.Picture());
  if (platform::ImageControl* mark = Img_BGM.At(Index)) mark->SetPicture(Img_Opt_on.Picture());
  BGM_Repeat.SetEnabled(Index == 1);
  lbl_Button[3].SetEnabled(Index == 2);
  Sound_02::BgmKind = Index;
}

void Zolen_P::lbl_Button_MouseUp(int16_t Index, int16_t, int16_t, float, float) {
  if (platform::ImageControl* face = Img_Button.At(Index)) face->SetPicture(Img_Off.Picture());
  sys_.ui.DoEvents();  // the released face is painted before the action
  switch (Index) {
    case 1:
      SaveSettings();
      Unload();
      sys_.ui.EndProgram();
      return;
    case 2:
      Unload();
      sys_.ui.EndProgram();
      return;
    case 3:
      BrowseMusicFile();
      break;
    default:
      break;
  }
}

// Writes the four keys in order, as one update of the file; a failure is told
// to the user once.
void Zolen_P::SaveSettings() {
  using namespace Zolen_B;
  if (const std::optional<double> number = platform::ParseNumber(BGM_Repeat.Text())) {
    // Out of the 16-bit range the loaded value stays.
    if (const std::optional<int16_t> track = platform::RoundToInt16(*number)) Sound_02::BgmRepeat = *track;
  } else {
    Sound_02::BgmRepeat = 0;
  }

  const bool saved = WriteIniEntries(kSection,
                                     {{kKeyBgmKind, platform::FormatSignReserving(Sound_02::BgmKind)},
                                      {kKeyBgmRepeat, platform::FormatSignReserving(Sound_02::BgmRepeat)},
                                      {kKeyBgmFile, Sound_02::BgmFile},
                                      {kKeyDensity, platform::FormatSignReserving(VS_Den.Value())}},
                                     SettingsFilePath(sys_));
  if (!saved) sys_.dialogs.MessageBox(window_.hWnd, kSaveFailed, window_.caption);
}

void Zolen_P::BrowseMusicFile() {
  platform::OPENFILENAMEA record;
  record.lStructSize = platform::kOpenFileNameSize;
  record.hwndOwner = window_.hWnd;
  record.hInstance = 0;
  record.lpstrFilter = platform::ToAnsi(u"BGMﾌｧｲﾙ (MP3 WAV)") + '\0' + "*.MP3;*.WAV" + '\0' + '\0';
  record.nFilterIndex = 0;
  record.lpstrFile = std::string(255, '\0');
  record.nMaxFile = 255;
  record.lpstrFileTitle = std::string(255, '\0');
  record.nMaxFileTitle = 255;
  // The dialog opens where the current music file lies.
  if (const std::u16string folder = platform::FolderOfPath(Sound_02::BgmFile); !folder.empty())
    record.lpstrInitialDir = platform::ToAnsi(folder);
  record.lpstrTitle = platform::ToAnsi(u"ﾌｧｲﾙを開く");
  record.Flags = 0;

  if (sys_.dialogs.GetOpenFileNameA(record) > 0) {
    Sound_02::BgmFile = platform::FromAnsi(platform::UpToNul(record.lpstrFile));
    lbl_Fname.SetCaption(Sound_02::BgmFile);
    return;
  }
  // No choice: cancelled, or a path the settings file could not hold.
  switch (sys_.dialogs.CommDlgExtendedError()) {
    case platform::FNERR_INVALIDFILENAME:
      sys_.dialogs.MessageBox(window_.hWnd, kPathNotStorable, window_.caption);
      break;
    case platform::FNERR_BUFFERTOOSMALL:
      sys_.dialogs.MessageBox(window_.hWnd, kPathTooLong, window_.caption);
      break;
    default:
      break;
  }
}

void Zolen_P::lbl_URL_MouseDown(int16_t, int16_t, float, float) {
  sys_.dialogs.SetScreenMousePointer(platform::MousePointer::Hourglass);
}

void Zolen_P::lbl_URL_MouseUp(int16_t, int16_t, float, float) {
  Zolen_B::ScratchResult = sys_.dialogs.ShellExecuteA(
      window_.hWnd, "open", platform::ToAnsi(lbl_URL.Caption()), "", "", platform::SW_SHOWNORMAL);
  sys_.dialogs.SetScreenMousePointer(platform::MousePointer::Default);
}

void Zolen_P::VS_Den_Change() { lbl_Den.SetCaption(platform::FormatDecimal(VS_Den.Value())); }

}  // namespace settings_dialog
