#pragma once
// The compositor's keymap (xkbcommon): key codes of wl_keyboard as the
// logic's virtual-key codes and shift state.
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

namespace platform::wayland {

class KeyboardMap {
 public:
  KeyboardMap();
  ~KeyboardMap();
  KeyboardMap(const KeyboardMap&) = delete;
  KeyboardMap& operator=(const KeyboardMap&) = delete;

  // A keymap in the text format, `size` bytes of `fd`, in place of the one
  // there was (a keyboard of another layout); the descriptor is closed. False
  // keeps the keymap there was, if any: keys without one have no code.
  bool Load(int fd, uint32_t size);
  void UpdateModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

  // The virtual-key code of an evdev key code: its unshifted symbol, except
  // on the keypad, whose keys follow Num Lock.
  int16_t VirtualKey(uint32_t evdevKey) const;
  // The keymap lets the key repeat while it is held (modifiers do not).
  bool Repeats(uint32_t evdevKey) const;
  // 1 shift, 2 control, 4 alt.
  int16_t ShiftState() const;

 private:
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

}  // namespace platform::wayland
