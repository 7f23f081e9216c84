#pragma once
// One seat's keyboard, pointer and touch, which come and go with the devices
// (a virtual keyboard, a mouse plugged in): their events go to an InputSink.
// The seat listens from the moment it is bound, so the devices it has then
// are not missed; events before a sink is set are dropped.
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdint>

#include "platform/wayland/wayland_key_repeat.h"
#include "platform/wayland/wayland_keyboard_map.h"

namespace platform::wayland {

class Connection;

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void KeyDown(wl_surface* surface, int16_t keyCode, int16_t shift) = 0;
  // Positions in surface units; buttons 1 left, 2 right, 4 middle. A touch
  // is a left button.
  virtual void ButtonDown(wl_surface* surface, int16_t button, int16_t shift, double x,
                          double y) = 0;
  virtual void Motion(wl_surface* surface, int16_t buttons, int16_t shift, double x,
                      double y) = 0;
  // The focus of `keyboard` came to `surface` (one of the program's) or left
  // it; or the keyboard went with its device.
  virtual void KeyboardEntered(const void* keyboard, wl_surface* surface) = 0;
  virtual void KeyboardLeft(const void* keyboard) = 0;
  virtual void KeyboardGone(const void* keyboard) = 0;
};

class Seat {
 public:
  // Takes `seat` over; `connection` gives the cursor's shared memory and
  // compositor once they are bound.
  Seat(const Connection& connection, wl_seat* seat, uint32_t name);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  uint32_t name() const { return name_; }
  void SetSink(InputSink* sink) { sink_ = sink; }
  // Over the program's surfaces the pointer is hidden or the theme's arrow.
  void SetCursorHidden(bool hidden);

  // Sends the held key again where its repeat is due.
  void ServeRepeat(uint64_t nowMs);
  int64_t MsUntilRepeat(uint64_t nowMs) const { return repeat_.MsUntilDue(nowMs); }

 private:
  static void Capabilities(void* self, wl_seat* seat, uint32_t capabilities);
  static void Keymap(void* self, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                     uint32_t size);
  static void KeyboardEnter(void* self, wl_keyboard* keyboard, uint32_t serial,
                            wl_surface* surface, wl_array* keys);
  static void KeyboardLeave(void* self, wl_keyboard* keyboard, uint32_t serial,
                            wl_surface* surface);
  static void Key(void* self, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
                  uint32_t state);
  static void Modifiers(void* self, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                        uint32_t latched, uint32_t locked, uint32_t group);
  static void RepeatInfo(void* self, wl_keyboard* keyboard, int32_t rate, int32_t delay);
  static void PointerEnter(void* self, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                           wl_fixed_t x, wl_fixed_t y);
  static void PointerLeave(void* self, wl_pointer* pointer, uint32_t serial, wl_surface* surface);
  static void PointerMotion(void* self, wl_pointer* pointer, uint32_t time, wl_fixed_t x,
                            wl_fixed_t y);
  static void PointerButton(void* self, wl_pointer* pointer, uint32_t serial, uint32_t time,
                            uint32_t button, uint32_t state);
  static void TouchDown(void* self, wl_touch* touch, uint32_t serial, uint32_t time,
                        wl_surface* surface, int32_t id, wl_fixed_t x, wl_fixed_t y);
  void UpdateKeyboard(bool present);
  void UpdatePointer(bool present);
  void UpdateTouch(bool present);
  void ApplyCursor();

  const Connection& connection_;
  wl_seat* seat_;
  uint32_t name_;
  InputSink* sink_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  KeyboardMap keymap_;
  KeyRepeat repeat_;
  wl_surface* keyboardFocus_ = nullptr;
  wl_surface* pointerFocus_ = nullptr;
  uint32_t enterSerial_ = 0;
  int16_t buttons_ = 0;
  // The pointer's last position on its surface, where a click happens.
  wl_fixed_t lastX_ = 0;
  wl_fixed_t lastY_ = 0;
  bool cursorHidden_ = false;
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;
};

}  // namespace platform::wayland
