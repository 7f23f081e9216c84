/*
 * Turns evdev key codes into virtual-key codes and shift bits by way of an xkbcommon keymap and
 * its state. Load compiles the keymap and starts a fresh state, UpdateModifiers feeds that state,
 * and the queries read both. Until a Load succeeds, the queries answer 0 or false.
 */
#include "platform/wayland/wayland_keyboard_map.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/input/keysym_virtual_keys.h"
#include "platform/posix/posix_file_descriptor.h"

namespace platform::wayland {

namespace {

// xkbcommon numbers keys as X does: the evdev code plus 8.
constexpr uint32_t kEvdevToXkb = 8;

}  // namespace

// The context may come back null; Load then refuses every keymap and the queries keep their empty
// answers.
KeyboardMap::KeyboardMap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

KeyboardMap::~KeyboardMap() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

bool KeyboardMap::Load(int fd, uint32_t size) {
  // Owns the descriptor from the first line, so every return below closes it.
  FileDescriptor owned(fd);
  if (!context_ || size == 0) return false;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, owned.get(), 0);
  if (text == MAP_FAILED) return false;
  // The text may end in a NUL, which is no part of it.
  const char* chars = static_cast<const char*>(text);
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(context_, chars, strnlen(chars, size),
                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The compiled keymap keeps no pointer into the text, so the mapping can go whether or not
  // compiling succeeded.
  munmap(text, size);
  xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
  if (!state) {
    if (keymap) xkb_keymap_unref(keymap);
    return false;
  }
  // The old pair is released only once both new objects exist, so a failure above leaves it
  // working. The new state has no modifiers active until the next UpdateModifiers.
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
  return true;
}

void KeyboardMap::UpdateModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                  uint32_t group) {
  // The compositor sends one effective group, which goes in as the locked layout; the depressed
  // and latched layouts stay 0.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

int16_t KeyboardMap::VirtualKey(uint32_t evdevKey) const {
  if (!state_) return 0;
  const xkb_keycode_t key = evdevKey + kEvdevToXkb;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, key);
  const xkb_keysym_t* symbols = nullptr;
  // Level 0 of the active layout is the symbol without Shift: evdev 30 becomes xkb key 38, which
  // on a US layout gives "a" even while Shift is held.
  const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, layout, 0, &symbols);
  const xkb_keysym_t unshifted = count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
  if (!IsKeypadKeysym(unshifted)) return VirtualKeyFromKeysym(unshifted);
  // On a usual keymap the keypad's 7 is KP_Home at level 0 and KP_7 under Num Lock, so the
  // modifiers must count here.
  const xkb_keysym_t withModifiers = xkb_state_key_get_one_sym(state_, key);
  return VirtualKeyFromKeysym(withModifiers != XKB_KEY_NoSymbol ? withModifiers : unshifted);
}

bool KeyboardMap::Repeats(uint32_t evdevKey) const {
  return keymap_ && xkb_keymap_key_repeats(keymap_, evdevKey + kEvdevToXkb) != 0;
}

int16_t KeyboardMap::ShiftState() const {
  if (!state_) return 0;
  auto active = [this](const char* name) {
    // A modifier the keymap does not know yields -1, which counts as not active.
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  int16_t shift = 0;
  if (active(XKB_MOD_NAME_SHIFT)) shift |= 1;
  if (active(XKB_MOD_NAME_CTRL)) shift |= 2;
  if (active(XKB_MOD_NAME_ALT)) shift |= 4;
  return shift;
}

}  // namespace platform::wayland
