#pragma once
// The forms toolkit of the settings dialog: skinned controls, the open-file
// dialog and the shell's open verb.

namespace platform {

class DialogToolkit {
 public:
  virtual ~DialogToolkit() = default;
};

}  // namespace platform
