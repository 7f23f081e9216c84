// The fixed layout of Zolen_P: every control with its place (in twips, turned
// into pixels of the screen), caption, font and pictures as they are before
// Form_Load runs.
#include "platform/text/numbers.h"
#include "settings_dialog/show_settings_dialog.h"
#include "settings_dialog/zolen_p.h"

namespace settings_dialog {

namespace {

using platform::Alignment;
using platform::BorderStyle;
using platform::DialogControl;
using platform::LabelControl;

// The full-width letters are part of the face name; typed in ASCII it would be a different name.
constexpr char16_t kFontFace[] = u"ＭＳ Ｐゴシック";
constexpr platform::ColorRef kButtonFace = platform::RGB(212, 208, 200);

struct Twips {
  int32_t left, top, width, height;
};

// Divides twips by the screen's twips per pixel. At 15 twips per pixel, the panel's 6375 by 3435
// becomes 425 by 229. Position and size are rounded separately, so at other scales a right or
// bottom edge can land a pixel away from the rounded sum.
void Place(DialogControl& control, Twips t, const platform::Windowing& ui) {
  auto px = [](int32_t twips, float perPixel) {
    // A quotient with no 32-bit result becomes 0, so the layout still completes.
    return platform::RoundToInt32(twips / static_cast<double>(perPixel)).value_or(0);
  };
  const float x = ui.TwipsPerPixelX(), y = ui.TwipsPerPixelY();
  control.SetBounds(px(t.left, x), px(t.top, y), px(t.width, x), px(t.height, y));
}

void Caption(LabelControl& label, std::u16string text, Alignment alignment = Alignment::Left) {
  label.font.face = kFontFace;
  label.alignment = alignment;
  label.SetCaption(std::move(text));
}

}  // namespace

// window_.controls holds pointers to the members and the handlers capture this, so the object must
// stay at one address once constructed. The skin is loaded for the screen's scale before the body
// runs, because PlaceControls hands its pictures out.
Zolen_P::Zolen_P(platform::System& sys)
    : sys_(sys),
      skin_(LoadSkinPictures(sys.ui.TwipsPerPixelX(), sys.ui.TwipsPerPixelY())),
      Pic_B(sys.gdi, u"Pic_B", kButtonFace),
      Pic_Mbl(sys.gdi, u"Pic_Mbl", kButtonFace) {
  window_.caption = kDialogCaption;
  window_.icon = skin_.formIcon;
  PlaceControls();
  // Connected after the layout, so that setting the scroll bar's first value there cannot reach
  // VS_Den_Change.
  ConnectEvents();
}

void Zolen_P::PlaceControls() {
  const platform::Windowing& ui = sys_.ui;

  // On the form: the panel, the hidden tile and the picture templates below it.
  Pic_B.SetBorder(BorderStyle::Sunken);
  // Form_Load computes the window's size from this panel, so changing it resizes the dialog. Its
  // bottom at 3435 also keeps the templates, which start at 4140, out of view.
  Place(Pic_B, {0, 0, 6375, 3435}, ui);
  Place(Pic_Mbl, {300, 4140, 6450, 300}, ui);
  // Hidden, yet still in use: TileBackground copies from this box's device context.
  Pic_Mbl.visible = false;
  // TileBackground steps by this box's width and height, so they have to follow the tile picture
  // and not the bounds placed above.
  Pic_Mbl.autoSize = true;
  Pic_Mbl.SetPicture(skin_.backgroundTile);
  // Form_Load copies this picture to both Img_H headers and Img_Off's to the three buttons;
  // lbl_Button_MouseDown takes the pressed face from Img_On.
  Place(Img_HH, {300, 5460, 1425, 330}, ui);
  Img_HH.SetPicture(skin_.headerPlate);
  Place(Img_Off, {300, 4620, 1425, 330}, ui);
  Img_Off.SetPicture(skin_.buttonReleased);
  Place(Img_On, {300, 5040, 1425, 330}, ui);
  Img_On.SetPicture(skin_.buttonPressed);
  Place(Img_Opt_on, {1860, 4680, 195, 195}, ui);
  Img_Opt_on.SetPicture(skin_.radioSet);
  Place(Img_Opt_off, {2160, 4680, 195, 195}, ui);
  Img_Opt_off.SetPicture(skin_.radioClear);
  // The templates only lend their pictures: a window sized larger than the
  // panel shows the form's face below it, not them.
  for (platform::ImageControl* image : {&Img_HH, &Img_Off, &Img_On, &Img_Opt_on, &Img_Opt_off})
    image->visible = false;

  // Inside the panel.
  Place(lbl[0], {180, 180, 5895, 2115}, ui);
  lbl[0].border = BorderStyle::Sunken;
  lbl[0].font.face = kFontFace;

  Place(Img_H[0], {360, 360, 1425, 330}, ui);
  Place(Img_H[1], {4020, 360, 1425, 330}, ui);
  // The index is the value of Sound_02::BgmKind, not the row: 1 is on top, then 0, then 2. Rows
  // may move, but renumbering would mark the wrong source in Form_Load.
  Place(Img_BGM[1], {360, 840, 195, 195}, ui);
  Place(Img_BGM[0], {360, 1140, 195, 195}, ui);
  Place(Img_BGM[2], {360, 1440, 195, 195}, ui);
  Place(Img_Button[3], {600, 1680, 1425, 330}, ui);
  Place(Img_Button[1], {3180, 2820, 1425, 330}, ui);
  Place(Img_Button[2], {4680, 2820, 1425, 330}, ui);
  // Form_Load supplies the picture later; stretch fits it to the bounds placed here.
  for (int i = 0; i <= 1; ++i) Img_H[i].stretch = true;

  Place(lbl[1], {360, 420, 1425, 255}, ui);
  Caption(lbl[1], u"BGM", Alignment::Center);
  Place(lbl_BGM[1], {600, 840, 645, 195}, ui);
  Caption(lbl_BGM[1], u"音楽CD");
  Place(lbl[2], {2040, 840, 990, 195}, ui);
  Caption(lbl[2], u"曲目をﾘﾋﾟｰﾄ");
  Place(lbl_BGM[0], {600, 1140, 735, 195}, ui);
  Caption(lbl_BGM[0], u"設定無し");
  Place(lbl_BGM[2], {600, 1440, 900, 195}, ui);
  Caption(lbl_BGM[2], u"MP3、WAV");
  // Captions sit 60 twips below the top of their 330-high picture (1740 against 1680) to look
  // centred on it. Move both together.
  Place(lbl_Button[3], {600, 1740, 1395, 255}, ui);
  Caption(lbl_Button[3], u"参照...", Alignment::Center);
  Place(lbl_Fname, {2100, 1680, 3855, 495}, ui);
  Caption(lbl_Fname, u"");
  lbl_Fname.border = BorderStyle::Sunken;
  Place(lbl[4], {4020, 420, 1425, 255}, ui);
  Caption(lbl[4], u"描画密度", Alignment::Center);
  Place(lbl_Den, {5580, 900, 105, 195}, ui);
  // A placeholder until Form_Load shows Zolen_B::Density. The box is one digit wide, so autoSize
  // has to make room for a value such as 10.
  Caption(lbl_Den, u"9");
  lbl_Den.autoSize = true;
  Place(lbl[5], {4680, 1200, 1155, 195}, ui);
  Caption(lbl[5], u"↓ﾊｲPCｽﾍﾟｯｸ");
  lbl[5].autoSize = true;
  Place(lbl[3], {180, 2400, 2475, 195}, ui);
  Caption(lbl[3], kCreditLine);
  lbl[3].autoSize = true;
  Place(lbl_URL, {2880, 2400, 3210, 195}, ui);
  Caption(lbl_URL, kAuthorAddress);
  lbl_URL.autoSize = true;
  lbl_URL.font.underline = true;
  lbl_URL.foreColor = platform::SystemColor::WindowText;
  Place(lbl_Button[1], {3180, 2880, 1395, 255}, ui);
  Caption(lbl_Button[1], u"設定", Alignment::Center);
  Place(lbl_Button[2], {4680, 2880, 1395, 255}, ui);
  Caption(lbl_Button[2], u"ｷｬﾝｾﾙ", Alignment::Center);

  Place(BGM_Repeat, {1380, 780, 615, 315}, ui);
  BGM_Repeat.font.face = kFontFace;
  Place(VS_Den, {5040, 780, 435, 375}, ui);
  // Min is above Max on purpose: the bar runs from 10 at the top down to 2. Density is a cell size
  // in pixels, so moving down gives a finer grid; cells of 2 pixels are 25 times as many as cells
  // of 10.
  VS_Den.Min = 10;
  VS_Den.Max = 2;
  VS_Den.SmallChange = 1;
  // This value remains if Form_Load reads a density outside 2 to 10, such as 12.
  VS_Den.SetDesignValue(2);

  // Back to front: the panel, then inside it the frame, the pictures, the
  // captions over them, and the two window controls on top.
  window_.controls = {&Pic_B, &Pic_Mbl, &Img_HH, &Img_Off, &Img_On, &Img_Opt_on, &Img_Opt_off};
  std::vector<DialogControl*> inside = {&lbl[0], &Img_H[0], &Img_H[1]};
  for (int i = 0; i <= 2; ++i) inside.push_back(&Img_BGM[i]);
  for (int i = 1; i <= 3; ++i) inside.push_back(&Img_Button[i]);
  // Starts at 1 because lbl[0], the frame, is already first in the list; placed here it would lie
  // over the pictures.
  for (int i = 1; i <= 5; ++i) inside.push_back(&lbl[i]);
  for (int i = 0; i <= 2; ++i) inside.push_back(&lbl_BGM[i]);
  for (int i = 1; i <= 3; ++i) inside.push_back(&lbl_Button[i]);
  // The casts give the braced list a single element type; without them the loop's list cannot be
  // deduced from different control classes.
  for (DialogControl* c : {static_cast<DialogControl*>(&lbl_Fname), static_cast<DialogControl*>(&lbl_Den),
                           static_cast<DialogControl*>(&lbl_URL), static_cast<DialogControl*>(&BGM_Repeat),
                           static_cast<DialogControl*>(&VS_Den)})
    inside.push_back(c);
  // Appended after Pic_B, so the panel comes before everything it contains.
  for (DialogControl* c : inside) {
    c->container = &Pic_B;
    window_.controls.push_back(c);
  }
}

void Zolen_P::ConnectEvents() {
  for (int16_t i = 1; i <= 3; ++i) {
    // The handlers are on the captions, which lie over the button pictures. i is captured by value
    // because the loop variable is gone when a handler runs.
    lbl_Button[i].MouseDown = [this, i](int16_t b, int16_t s, float x, float y) {
      lbl_Button_MouseDown(i, b, s, x, y);
    };
    lbl_Button[i].MouseUp = [this, i](int16_t b, int16_t s, float x, float y) {
      lbl_Button_MouseUp(i, b, s, x, y);
    };
  }
  // Mark and caption both respond, so a click on the text also reaches the handler for that
  // source.
  for (int16_t i = 0; i <= 2; ++i) {
    Img_BGM[i].MouseDown = [this, i](int16_t b, int16_t s, float x, float y) {
      Img_BGM_MouseDown(i, b, s, x, y);
    };
    lbl_BGM[i].MouseDown = [this, i](int16_t b, int16_t s, float x, float y) {
      lbl_BGM_MouseDown(i, b, s, x, y);
    };
  }
  lbl_URL.MouseDown = [this](int16_t b, int16_t s, float x, float y) { lbl_URL_MouseDown(b, s, x, y); };
  lbl_URL.MouseUp = [this](int16_t b, int16_t s, float x, float y) { lbl_URL_MouseUp(b, s, x, y); };
  VS_Den.Change = [this] { VS_Den_Change(); };
  // Unload returns at once when the dialog is already unloaded, so a repeated request does not
  // replay the closing animation.
  window_.closeRequested = [this] { Unload(); };
  // Esc is the "ｷｬﾝｾﾙ" button.
  window_.cancelRequested = [this] { lbl_Button_MouseUp(2, 0, 0, 0, 0); };
  // Enter is the "設定" button.
  window_.okRequested = [this] { lbl_Button_MouseUp(1, 0, 0, 0, 0); };
}

}  // namespace settings_dialog
