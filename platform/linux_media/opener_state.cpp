/*
 * Tracks readiness from Untried through Opening to Open or Failed, never backwards. Work kept
 * meanwhile is handed out by TakeWork or dropped on failure.
 */
#include "platform/linux_media/opener_state.h"

namespace platform::media {

bool OpenerState::Request() {
  if (readiness_ != Readiness::Untried) return false;
  readiness_ = Readiness::Opening;
  return true;
}

void OpenerState::Forget(const void* owner) {
  std::erase_if(waiting_, [owner](const auto& entry) { return entry.first == owner; });
}

OpenerState::Outcome OpenerState::Opened(bool opened) {
  // An output that opens after GiveUp or Abandon is no longer wanted: the answer is Close and the
  // waiting work is dropped.
  const bool wanted = readiness_ == Readiness::Opening && !abandoned_;
  if (readiness_ == Readiness::Opening) readiness_ = opened && wanted ? Readiness::Open : Readiness::Failed;
  if (wanted && opened) return Outcome::Use;
  waiting_.clear();
  return opened ? Outcome::Close : Outcome::Nothing;
}

std::vector<OpenerState::Work> OpenerState::TakeWork() {
  std::vector<Work> work;
  for (auto& entry : waiting_) work.push_back(std::move(entry.second));
  waiting_.clear();
  return work;
}

bool OpenerState::GiveUp() {
  if (readiness_ != Readiness::Opening) return false;
  readiness_ = Readiness::Failed;
  waiting_.clear();
  return !abandoned_;
}

bool OpenerState::Abandon() {
  abandoned_ = true;
  waiting_.clear();
  // False while still Opening; Opened later sees abandoned_ and has the opener close the output.
  return readiness_ == Readiness::Open;
}

}  // namespace platform::media
