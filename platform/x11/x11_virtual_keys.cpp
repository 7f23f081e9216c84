#include "platform/x11/x11_virtual_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace platform::x11 {

namespace {

struct KeyName {
  KeySym keysym;
  int16_t virtualKey;
};

// Keys whose virtual-key code is not their ASCII code.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, 8},     {XK_Tab, 9},          {XK_ISO_Left_Tab, 9}, {XK_Clear, 12},
    {XK_Return, 13},       {XK_KP_Enter, 13},    {XK_Shift_L, 16},     {XK_Shift_R, 16},
    {XK_Control_L, 17},    {XK_Control_R, 17},   {XK_Alt_L, 18},       {XK_Alt_R, 18},
    {XK_Meta_L, 18},       {XK_Meta_R, 18},      {XK_ISO_Level3_Shift, 18},
    {XK_Pause, 19},        {XK_Caps_Lock, 20},   {XK_Hiragana_Katakana, 21},
    {XK_Kanji, 25},        {XK_Escape, 27},      {XK_Henkan, 28},      {XK_Muhenkan, 29},
    {XK_space, 32},        {XK_Prior, 33},       {XK_Next, 34},        {XK_End, 35},
    {XK_Home, 36},         {XK_Left, 37},        {XK_Up, 38},          {XK_Right, 39},
    {XK_Down, 40},         {XK_Select, 41},      {XK_Print, 44},       {XK_Execute, 43},
    {XK_Insert, 45},       {XK_Delete, 46},      {XK_Help, 47},        {XK_Super_L, 91},
    {XK_Super_R, 92},      {XK_Menu, 93},        {XK_KP_0, 96},        {XK_KP_1, 97},
    {XK_KP_2, 98},         {XK_KP_3, 99},        {XK_KP_4, 100},       {XK_KP_5, 101},
    {XK_KP_6, 102},        {XK_KP_7, 103},       {XK_KP_8, 104},       {XK_KP_9, 105},
    {XK_KP_Multiply, 106}, {XK_KP_Add, 107},     {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109}, {XK_KP_Decimal, 110}, {XK_KP_Divide, 111},
    {XK_KP_Home, 36},      {XK_KP_Left, 37},     {XK_KP_Up, 38},       {XK_KP_Right, 39},
    {XK_KP_Down, 40},      {XK_KP_Prior, 33},    {XK_KP_Next, 34},     {XK_KP_End, 35},
    {XK_KP_Begin, 12},     {XK_KP_Insert, 45},   {XK_KP_Delete, 46},   {XK_Num_Lock, 144},
    {XK_Scroll_Lock, 145}, {XK_semicolon, 186},  {XK_equal, 187},      {XK_comma, 188},
    {XK_minus, 189},       {XK_period, 190},     {XK_slash, 191},      {XK_grave, 192},
    {XK_bracketleft, 219}, {XK_backslash, 220},  {XK_bracketright, 221},
    {XK_apostrophe, 222},  {XK_less, 226},       {XK_colon, 186},      {XK_at, 192},
    {XK_asciicircum, 222}, {XK_Zenkaku_Hankaku, 243},
    {XF86XK_AudioMute, 173},       {XF86XK_AudioLowerVolume, 174},
    {XF86XK_AudioRaiseVolume, 175}, {XF86XK_AudioNext, 176}, {XF86XK_AudioPrev, 177},
    {XF86XK_AudioStop, 178},       {XF86XK_AudioPlay, 179},
};

}  // namespace

int16_t VirtualKeyFromKeysym(KeySym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int16_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int16_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int16_t>(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int16_t>(112 + (keysym - XK_F1));
  const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [keysym](const KeyName& k) { return k.keysym == keysym; });
  return found == std::end(kKeys) ? 0 : found->virtualKey;
}

int16_t ShiftStateFromModifiers(unsigned int state) {
  int16_t shift = 0;
  if (state & ShiftMask) shift |= 1;
  if (state & ControlMask) shift |= 2;
  if (state & Mod1Mask) shift |= 4;
  return shift;
}

int16_t MouseButtonFromX(unsigned int button) {
  switch (button) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    default:
      // The middle button (the wheel, buttons 4 to 7, never gets here).
      return 4;
  }
}

int16_t MouseButtonsFromModifiers(unsigned int state) {
  int16_t buttons = 0;
  if (state & Button1Mask) buttons |= 1;
  if (state & Button3Mask) buttons |= 2;
  if (state & Button2Mask) buttons |= 4;
  return buttons;
}

}  // namespace platform::x11
