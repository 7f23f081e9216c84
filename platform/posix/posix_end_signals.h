#pragma once
// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP), turned
// into something the event loop can wait for: the handler only writes a byte
// to a pipe, and the loop reads it.
namespace platform::posix {

class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Readable once a signal has arrived; -1 when the pipe could not be made.
  int fd() const { return readEnd_; }
  // True when a signal arrived since the last call.
  bool Take();

 private:
  int readEnd_ = -1;
};

}  // namespace platform::posix
