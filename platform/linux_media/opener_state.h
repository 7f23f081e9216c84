#pragma once
// Where the opening of the sound output stands, and the work that waits for
// it to open. Pure: the sound output calls it under one lock from the thread
// that wants sound, from the opener and from the watchdog.
#include <functional>
#include <utility>
#include <vector>

namespace platform::media {

enum class Readiness { Untried, Opening, Open, Failed };

class OpenerState {
 public:
  using Work = std::function<void()>;
  // What the opener does with an output that the library has opened.
  enum class Outcome { Use, Close, Nothing };

  Readiness readiness() const { return readiness_; }
  // Nobody waits for the opener any more: it finished, was given up or its owner is gone.
  bool Settled() const { return readiness_ != Readiness::Opening || abandoned_; }

  // Sound is wanted: true the first time, when the opener is to start.
  bool Request();
  // `work` runs once the output opens, unless its owner forgets it first.
  void Keep(const void* owner, Work work) { waiting_.emplace_back(owner, std::move(work)); }
  void Forget(const void* owner);
  // The library is done opening, `opened` telling how. Use: run TakeWork's
  // work, then the output is open.
  Outcome Opened(bool opened);
  std::vector<Work> TakeWork();
  // The time for opening is up: true when this gave up (to be said once).
  bool GiveUp();
  // The output's owner is gone: true when the output is open and is to be closed now.
  bool Abandon();

 private:
  Readiness readiness_ = Readiness::Untried;
  bool abandoned_ = false;
  std::vector<std::pair<const void*, Work>> waiting_;
};

}  // namespace platform::media
