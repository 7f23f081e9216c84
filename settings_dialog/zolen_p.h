/*
 * Holds the dialog's controls as plain members and declares the handlers their events reach. The
 * constructor places and connects the controls, Form_Load fills in pictures and current settings,
 * and SaveSettings writes the settings to their file. window_ keeps pointers to the controls, so a
 * form must stay where it was built.
 */
#pragma once
// Zolen_P, the settings dialog: a skinned window whose buttons are caption
// labels on button-face pictures and whose radio buttons are mark pictures.
#include <cstdint>
#include <memory>

#include "platform/dialog/dialog_control_array.h"
#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "settings_dialog/skin_pictures.h"

namespace settings_dialog {

inline constexpr char16_t kCreditLine[] = u"Designed by Zolen Ver.1.1.0";
// lbl_URL_MouseUp opens the label's caption as it stands, so this text must stay something the
// shell can open.
inline constexpr char16_t kAuthorAddress[] = u"https://zolen.example.com/";

class Zolen_P : public platform::Form {
 public:
  explicit Zolen_P(platform::System& sys);

  platform::DialogForm& Window() { return window_; }

  void Form_Load();
  void Form_Unload(int16_t& Cancel);
  // Unloads the form: its unload event runs, then the window goes.
  void Unload();

  void lbl_Button_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
  void lbl_Button_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
  void Img_BGM_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
  void lbl_BGM_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
  void lbl_URL_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
  void lbl_URL_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void VS_Den_Change();

 private:
  void PlaceControls();
  void ConnectEvents();
  void TileBackground(platform::PictureBoxControl& Target);
  void ChooseMusicSource(int16_t Index);
  void SaveSettings();
  // A chosen path goes into Sound_02::BgmFile at once, but reaches the settings file only through
  // SaveSettings.
  void BrowseMusicFile();

  platform::System& sys_;
  SkinPictures skin_;
  platform::DialogForm window_;
  // Counter shared by the loops of Form_Load and ChooseMusicSource, so neither may be called from
  // inside the other's loops.
  int16_t LoopIndex = 0;

  platform::PictureBoxControl Pic_B;
  platform::PictureBoxControl Pic_Mbl;
  platform::ImageControl Img_HH{u"Img_HH"};
  platform::ImageControl Img_Off{u"Img_Off"};
  platform::ImageControl Img_On{u"Img_On"};
  platform::ImageControl Img_Opt_on{u"Img_Opt_on"};
  platform::ImageControl Img_Opt_off{u"Img_Opt_off"};

  platform::ControlArray<platform::ImageControl> Img_H{u"Img_H", 0, 1};
  platform::ControlArray<platform::LabelControl> lbl{u"lbl", 0, 5};
  // The index is the music source kept in Sound_02::BgmKind: 0 none, 1 music CD, 2 an MP3 or WAV
  // file.
  platform::ControlArray<platform::ImageControl> Img_BGM{u"Img_BGM", 0, 2};
  platform::ControlArray<platform::LabelControl> lbl_BGM{u"lbl_BGM", 0, 2};
  // Faces and captions share an index: 1 saves and ends the program, 2 ends it without saving, 3
  // browses for a file.
  platform::ControlArray<platform::ImageControl> Img_Button{u"Img_Button", 1, 3};
  platform::ControlArray<platform::LabelControl> lbl_Button{u"lbl_Button", 1, 3};
  platform::ComboBoxControl BGM_Repeat{u"BGM_Repeat"};
  platform::LabelControl lbl_Fname{u"lbl_Fname"};
  platform::VScrollBarControl VS_Den{u"VS_Den"};
  platform::LabelControl lbl_Den{u"lbl_Den"};
  platform::LabelControl lbl_URL{u"lbl_URL"};
};

}  // namespace settings_dialog
