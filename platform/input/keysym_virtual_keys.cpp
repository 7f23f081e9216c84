#include "platform/input/keysym_virtual_keys.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

struct KeyName {
  uint32_t keysym;
  int16_t virtualKey;
};

constexpr uint32_t kLowerA = 0x61, kLowerZ = 0x7a, kUpperA = 0x41, kUpperZ = 0x5a;
constexpr uint32_t kDigit0 = 0x30, kDigit9 = 0x39;
constexpr uint32_t kF1 = 0xffbe, kF24 = 0xffd5;
constexpr uint32_t kFirstKeypad = 0xff80, kLastKeypad = 0xffbd;

// Keys whose virtual-key code is not their ASCII code.
constexpr KeyName kKeys[] = {
    {0xff08, 8},    // BackSpace
    {0xff09, 9},    // Tab
    {0xfe20, 9},    // ISO_Left_Tab
    {0xff0b, 12},   // Clear
    {0xff0d, 13},   // Return
    {0xff8d, 13},   // KP_Enter
    {0xffe1, 16},   // Shift_L
    {0xffe2, 16},   // Shift_R
    {0xffe3, 17},   // Control_L
    {0xffe4, 17},   // Control_R
    {0xffe9, 18},   // Alt_L
    {0xffea, 18},   // Alt_R
    {0xffe7, 18},   // Meta_L
    {0xffe8, 18},   // Meta_R
    {0xfe03, 18},   // ISO_Level3_Shift
    {0xff13, 19},   // Pause
    {0xffe5, 20},   // Caps_Lock
    {0xff27, 21},   // Hiragana_Katakana
    {0xff21, 25},   // Kanji
    {0xff1b, 27},   // Escape
    {0xff23, 28},   // Henkan
    {0xff22, 29},   // Muhenkan
    {0x0020, 32},   // space
    {0xff55, 33},   // Prior
    {0xff56, 34},   // Next
    {0xff57, 35},   // End
    {0xff50, 36},   // Home
    {0xff51, 37},   // Left
    {0xff52, 38},   // Up
    {0xff53, 39},   // Right
    {0xff54, 40},   // Down
    {0xff60, 41},   // Select
    {0xff61, 44},   // Print
    {0xff62, 43},   // Execute
    {0xff63, 45},   // Insert
    {0xffff, 46},   // Delete
    {0xff6a, 47},   // Help
    {0xffeb, 91},   // Super_L
    {0xffec, 92},   // Super_R
    {0xff67, 93},   // Menu
    {0xffb0, 96},   // KP_0 ... KP_9
    {0xffb1, 97},
    {0xffb2, 98},
    {0xffb3, 99},
    {0xffb4, 100},
    {0xffb5, 101},
    {0xffb6, 102},
    {0xffb7, 103},
    {0xffb8, 104},
    {0xffb9, 105},
    {0xffaa, 106},  // KP_Multiply
    {0xffab, 107},  // KP_Add
    {0xffac, 108},  // KP_Separator
    {0xffad, 109},  // KP_Subtract
    {0xffae, 110},  // KP_Decimal
    {0xffaf, 111},  // KP_Divide
    {0xff95, 36},   // KP_Home
    {0xff96, 37},   // KP_Left
    {0xff97, 38},   // KP_Up
    {0xff98, 39},   // KP_Right
    {0xff99, 40},   // KP_Down
    {0xff9a, 33},   // KP_Prior
    {0xff9b, 34},   // KP_Next
    {0xff9c, 35},   // KP_End
    {0xff9d, 12},   // KP_Begin
    {0xff9e, 45},   // KP_Insert
    {0xff9f, 46},   // KP_Delete
    {0xff7f, 144},  // Num_Lock
    {0xff14, 145},  // Scroll_Lock
    {0x003b, 186},  // semicolon
    {0x003d, 187},  // equal
    {0x002c, 188},  // comma
    {0x002d, 189},  // minus
    {0x002e, 190},  // period
    {0x002f, 191},  // slash
    {0x0060, 192},  // grave
    {0x005b, 219},  // bracketleft
    {0x005c, 220},  // backslash
    {0x005d, 221},  // bracketright
    {0x0027, 222},  // apostrophe
    {0x003c, 226},  // less
    {0x003a, 186},  // colon
    {0x0040, 192},  // at
    {0x005e, 222},  // asciicircum
    {0xff2a, 243},  // Zenkaku_Hankaku
    {0x1008ff12, 173},  // AudioMute
    {0x1008ff11, 174},  // AudioLowerVolume
    {0x1008ff13, 175},  // AudioRaiseVolume
    {0x1008ff17, 176},  // AudioNext
    {0x1008ff16, 177},  // AudioPrev
    {0x1008ff15, 178},  // AudioStop
    {0x1008ff14, 179},  // AudioPlay
};

}  // namespace

int16_t VirtualKeyFromKeysym(uint32_t keysym) {
  if (keysym >= kLowerA && keysym <= kLowerZ) return static_cast<int16_t>('A' + (keysym - kLowerA));
  if (keysym >= kUpperA && keysym <= kUpperZ) return static_cast<int16_t>(keysym);
  if (keysym >= kDigit0 && keysym <= kDigit9) return static_cast<int16_t>(keysym);
  if (keysym >= kF1 && keysym <= kF24) return static_cast<int16_t>(112 + (keysym - kF1));
  const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [keysym](const KeyName& k) { return k.keysym == keysym; });
  return found == std::end(kKeys) ? 0 : found->virtualKey;
}

bool IsKeypadKeysym(uint32_t keysym) { return keysym >= kFirstKeypad && keysym <= kLastKeypad; }

}  // namespace platform
