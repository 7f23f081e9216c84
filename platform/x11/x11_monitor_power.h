#pragma once
// Whether the X server keeps its monitors on (DPMS): asked at most once a
// second; a server without the extension counts as always on.
#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

class MonitorPower {
 public:
  explicit MonitorPower(Display* display);

  // False while the monitors are in standby, suspended or off.
  bool On();

 private:
  Display* display_;
  bool capable_ = false;
  bool on_ = true;
  uint64_t askedMs_ = 0;
  bool asked_ = false;
};

}  // namespace platform::x11
