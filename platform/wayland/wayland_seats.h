#pragma once
// Every seat the compositor offers, also one added while the program runs:
// the input of each goes to one sink.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wayland/wayland_seat.h"

namespace platform::wayland {

class Seats {
 public:
  explicit Seats(const Connection& connection) : connection_(connection) {}

  // Takes a seat just bound; it listens at once.
  void Add(wl_seat* seat, uint32_t name);
  // The seat of the registry's `name`, if it is one, goes.
  void Remove(uint32_t name);
  void Clear() { seats_.clear(); }

  void SetSink(InputSink* sink);
  void SetCursorHidden(bool hidden);
  void ServeRepeat(uint64_t nowMs);
  // -1 while no key is held on any seat.
  int64_t MsUntilRepeat(uint64_t nowMs) const;

 private:
  const Connection& connection_;
  std::vector<std::unique_ptr<Seat>> seats_;
  InputSink* sink_ = nullptr;
  bool cursorHidden_ = false;
};

}  // namespace platform::wayland
