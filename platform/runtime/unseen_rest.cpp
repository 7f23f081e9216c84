#include "platform/runtime/unseen_rest.h"

namespace platform {
namespace {

// The longest sleep of a rest: a window whose visibility is only learnt by
// asking (the monitor's power state) is asked again at least this often.
constexpr int32_t kRestWaitMs = 1000;

}  // namespace

void RestWhileUnseen(Windowing& ui, SurfaceWindow& window) {
  while (!window.Seen()) ui.WaitEvents(kRestWaitMs);
}

}  // namespace platform
