/*
 * Owns the bound seats and passes each call on to all of them. The sink and the cursor state are
 * also remembered here, so that a seat added later starts with the same settings.
 */
#include "platform/wayland/wayland_seats.h"

#include <algorithm>

namespace platform::wayland {

void Seats::Add(wl_seat* seat, uint32_t name) {
  auto added = std::make_unique<Seat>(connection_, seat, name);
  added->SetSink(sink_);
  added->SetCursorHidden(cursorHidden_);
  seats_.push_back(std::move(added));
}

void Seats::Remove(uint32_t name) {
  // Erasing destroys the Seat, which may still call its sink.
  std::erase_if(seats_, [name](const auto& seat) { return seat->name() == name; });
}

void Seats::SetSink(InputSink* sink) {
  sink_ = sink;
  for (auto& seat : seats_) seat->SetSink(sink);
}

void Seats::SetCursorHidden(bool hidden) {
  cursorHidden_ = hidden;
  for (auto& seat : seats_) seat->SetCursorHidden(hidden);
}

void Seats::ServeRepeat(uint64_t nowMs) {
  for (auto& seat : seats_) seat->ServeRepeat(nowMs);
}

int64_t Seats::MsUntilRepeat(uint64_t nowMs) const {
  // -1 means no repeat: from -1, 40 and 15 the result is 15.
  int64_t soonest = -1;
  for (const auto& seat : seats_) {
    const int64_t due = seat->MsUntilRepeat(nowMs);
    if (due >= 0 && (soonest < 0 || due < soonest)) soonest = due;
  }
  return soonest;
}

}  // namespace platform::wayland
