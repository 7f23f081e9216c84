#pragma once
// A failure that the logic either skips (a step of a skip-on-error procedure) or
// lets end the procedure that has no handler of its own.
#include <stdexcept>

namespace platform {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure that no procedure skips: it ends the program with its message.
class FatalFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
