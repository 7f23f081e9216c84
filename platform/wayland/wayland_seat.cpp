/*
 * Turns the events of one wl_seat into calls on an InputSink: keys as virtual codes with a shift
 * state, button presses, pointer motion and touches. The capabilities event creates and destroys
 * the keyboard, pointer and touch objects, and each static handler gets its Seat back through the
 * listener's user data. The focus that enter sets and leave clears decides whether a key or
 * pointer event is passed on. A key press also arms a repeat, which goes out only while
 * ServeRepeat is called regularly. The cursor is set with the serial of the latest pointer enter.
 */
#include "platform/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/runtime/monotonic_clock.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

namespace {

constexpr int kDefaultCursorSize = 24;

// The values are bits, so held buttons add up in `buttons_`: left and right together give 1 | 2 =
// 3. Whatever is neither left nor right, side buttons included, counts as 4.
int16_t ButtonBit(uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return 1;
    case BTN_RIGHT:
      return 2;
    default:
      return 4;
  }
}

// libwayland aborts when an event arrives whose listener entry is null, so events of no interest
// need a function too. The template takes its signature from the event's arguments after the user
// data.
template <class... Args>
void Ignore(void*, Args...) {}

// atoi gives 0 for text that is no number, so an unset, empty, non-numeric, zero or negative size
// all end at 24; "32" gives 32.
int CursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int value = size ? std::atoi(size) : 0;
  return value > 0 ? value : kDefaultCursorSize;
}

}  // namespace

Seat::Seat(const Connection& connection, wl_seat* seat, uint32_t name)
    : connection_(connection), seat_(seat), name_(name) {
  // Static, because libwayland keeps the pointer to the table and does not copy it.
  static const wl_seat_listener kListener = {Capabilities, Ignore<wl_seat*, const char*>};
  wl_seat_add_listener(seat_, &kListener, this);
}

Seat::~Seat() {
  // The devices go the same way as unplugged ones, so a keyboard that holds the focus still
  // reports KeyboardGone: the sink must be alive here, or have been set to null.
  UpdateKeyboard(false);
  UpdatePointer(false);
  UpdateTouch(false);
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  // The release request exists only from a certain seat version on; for an older seat just the
  // local proxy is destroyed.
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

// The event names the whole set of devices, not a change, and the Update methods act only on a
// difference. With pointer 1 and keyboard 2, going from 3 to 1 destroys the keyboard and leaves
// the pointer alone.
void Seat::Capabilities(void* self, wl_seat*, uint32_t capabilities) {
  auto* s = static_cast<Seat*>(self);
  s->UpdateKeyboard(capabilities & WL_SEAT_CAPABILITY_KEYBOARD);
  s->UpdatePointer(capabilities & WL_SEAT_CAPABILITY_POINTER);
  s->UpdateTouch(capabilities & WL_SEAT_CAPABILITY_TOUCH);
}

void Seat::UpdateKeyboard(bool present) {
  if (present && !keyboard_) {
    static const wl_keyboard_listener kKeyboard = {Keymap,    KeyboardEnter, KeyboardLeave,
                                                   Key,       Modifiers,     RepeatInfo};
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
  } else if (!present && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    // A destroyed keyboard sends no leave event, so the sink is told here, and only if the focus
    // was on this keyboard. The focus is cleared after the test, which needs it.
    if (keyboardFocus_ && sink_) sink_->KeyboardGone(this);
    keyboardFocus_ = nullptr;
    repeat_.Stop();
  }
}

void Seat::UpdatePointer(bool present) {
  if (present && !pointer_) {
    static const wl_pointer_listener kPointer = {
        PointerEnter,
        PointerLeave,
        PointerMotion,
        PointerButton,
        Ignore<wl_pointer*, uint32_t, uint32_t, wl_fixed_t>,  // axis: a wheel turn is no click
        Ignore<wl_pointer*>,                                  // frame
        Ignore<wl_pointer*, uint32_t>,                        // axis source
        Ignore<wl_pointer*, uint32_t, uint32_t>,              // axis stop
        Ignore<wl_pointer*, uint32_t, int32_t>,               // axis discrete
        Ignore<wl_pointer*, uint32_t, int32_t>,               // axis value120
    };
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointer, this);
  } else if (!present && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    // Neither a leave nor a button release can come from a destroyed pointer. Without this reset,
    // the next mouse would start with the old focus and with buttons held.
    pointerFocus_ = nullptr;
    buttons_ = 0;
  }
}

void Seat::UpdateTouch(bool present) {
  if (present && !touch_) {
    static const wl_touch_listener kTouch = {
        TouchDown,
        Ignore<wl_touch*, uint32_t, uint32_t, int32_t>,                    // up
        Ignore<wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t>,      // motion
        Ignore<wl_touch*>,                                                 // frame
        Ignore<wl_touch*>,                                                 // cancel
        Ignore<wl_touch*, int32_t, wl_fixed_t, wl_fixed_t>,                // shape
        Ignore<wl_touch*, int32_t, wl_fixed_t>,                            // orientation
    };
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &kTouch, this);
  } else if (!present && touch_) {
    wl_touch_destroy(touch_);
    touch_ = nullptr;
  }
}

void Seat::Keymap(void* self, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* s = static_cast<Seat*>(self);
  // The descriptor arrives owned by this process. One of another format is closed unread, or each
  // such event would leak a descriptor.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
    s->keymap_.Load(fd, size);
  else
    close(fd);
}

// Keys already held when the focus came are not pressed on the saver.
void Seat::KeyboardEnter(void* self, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  auto* s = static_cast<Seat*>(self);
  s->keyboardFocus_ = surface;
  // The surface is null when the program destroyed it while the event was on its way; then there
  // is no focus to report.
  if (surface && s->sink_) s->sink_->KeyboardEntered(s, surface);
}

void Seat::KeyboardLeave(void* self, wl_keyboard*, uint32_t, wl_surface*) {
  auto* s = static_cast<Seat*>(self);
  s->keyboardFocus_ = nullptr;
  // No release follows for a key still held when the focus leaves, so the repeat has to be stopped
  // here.
  s->repeat_.Stop();
  if (s->sink_) s->sink_->KeyboardLeft(s);
}

void Seat::Key(void* self, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  auto* s = static_cast<Seat*>(self);
  // A release concerns only the repeat and reaches it even without focus or sink; the sink knows
  // no key-up.
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    s->repeat_.Release(key);
    return;
  }
  if (!s->keyboardFocus_ || !s->sink_) return;
  // The repeat keeps the raw key, not the virtual one, so ServeRepeat translates it afresh with
  // the modifiers of that moment.
  if (s->keymap_.Repeats(key)) s->repeat_.Press(key, MonotonicMs());
  s->sink_->KeyDown(s->keyboardFocus_, s->keymap_.VirtualKey(key), s->keymap_.ShiftState());
}

void Seat::ServeRepeat(uint64_t nowMs) {
  const std::optional<uint32_t> key = repeat_.Due(nowMs);
  if (key && keyboardFocus_ && sink_)
    sink_->KeyDown(keyboardFocus_, keymap_.VirtualKey(*key), keymap_.ShiftState());
}

void Seat::Modifiers(void* self, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                     uint32_t locked, uint32_t group) {
  // Key, pointer and touch events carry no modifiers of their own: the shift state sent with each
  // of them comes from what is stored here.
  static_cast<Seat*>(self)->keymap_.UpdateModifiers(depressed, latched, locked, group);
}

void Seat::RepeatInfo(void* self, wl_keyboard*, int32_t rate, int32_t delay) {
  static_cast<Seat*>(self)->repeat_.SetRate(rate, delay);
}

void Seat::PointerEnter(void* self, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y) {
  auto* s = static_cast<Seat*>(self);
  s->pointerFocus_ = surface;
  s->lastX_ = x;
  s->lastY_ = y;
  // A cursor request must quote the serial of the latest enter, or the compositor ignores it.
  // ApplyCursor runs on each enter because the cursor image is undefined until the client sets it.
  s->enterSerial_ = serial;
  s->ApplyCursor();
}

void Seat::PointerLeave(void* self, wl_pointer*, uint32_t, wl_surface*) {
  auto* s = static_cast<Seat*>(self);
  s->pointerFocus_ = nullptr;
  s->buttons_ = 0;
}

void Seat::PointerMotion(void* self, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* s = static_cast<Seat*>(self);
  if (!s->pointerFocus_ || !s->sink_) return;
  s->sink_->Motion(s->pointerFocus_, s->buttons_, s->keymap_.ShiftState(), wl_fixed_to_double(x),
                  wl_fixed_to_double(y));
  // Button events carry no position, so a click takes the one stored here. It stays in wl_fixed_t,
  // with 256 steps to a unit: 2688 is 10.5.
  s->lastX_ = x;
  s->lastY_ = y;
}

void Seat::PointerButton(void* self, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                         uint32_t state) {
  auto* s = static_cast<Seat*>(self);
  if (!s->pointerFocus_ || !s->sink_) return;
  const int16_t bit = ButtonBit(button);
  if (state != WL_POINTER_BUTTON_STATE_PRESSED) {
    // A release only clears its bit, 3 & ~1 = 2, and shows in the next Motion; the sink gets no
    // call for it.
    s->buttons_ = static_cast<int16_t>(s->buttons_ & ~bit);
    return;
  }
  s->buttons_ = static_cast<int16_t>(s->buttons_ | bit);
  s->sink_->ButtonDown(s->pointerFocus_, bit, s->keymap_.ShiftState(),
                      wl_fixed_to_double(s->lastX_), wl_fixed_to_double(s->lastY_));
}

void Seat::TouchDown(void* self, wl_touch*, uint32_t, uint32_t, wl_surface* surface, int32_t,
                     wl_fixed_t x, wl_fixed_t y) {
  auto* s = static_cast<Seat*>(self);
  // A touch names its own surface and position, so it needs no pointer focus. It leaves `buttons_`
  // alone, so later motion does not report a held button.
  if (!surface || !s->sink_) return;
  s->sink_->ButtonDown(surface, 1, s->keymap_.ShiftState(), wl_fixed_to_double(x),
                       wl_fixed_to_double(y));
}

void Seat::SetCursorHidden(bool hidden) {
  if (hidden == cursorHidden_) return;
  // The wish is stored even while no pointer is over a surface; the next PointerEnter applies it.
  cursorHidden_ = hidden;
  ApplyCursor();
}

void Seat::ApplyCursor() {
  if (!pointer_ || !pointerFocus_) return;
  if (cursorHidden_) {
    // A null surface hides the pointer.
    wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
    return;
  }
  if (!connection_.shm() || !connection_.compositor()) return;
  // The theme is loaded when an arrow is first needed and then kept; a failed load leaves null and
  // is tried again next time. An unset XCURSOR_THEME passes null, which selects the default theme.
  if (!cursorTheme_)
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), CursorSize(), connection_.shm());
  wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
  if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
  // Without a theme the compositor's own cursor stays as it is.
  if (!cursor || cursor->image_count == 0) return;
  // Only the first image is used, so an animated cursor stands still.
  wl_cursor_image* image = cursor->images[0];
  // The buffer belongs to the cursor theme and must not be destroyed here.
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(connection_.compositor());
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(cursorSurface_);
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_,
                        static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
}

}  // namespace platform::wayland
