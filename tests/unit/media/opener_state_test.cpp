// The opening of the sound output as a state: who waits, what runs, what is said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux_media/opener_state.h"

namespace media_test {
namespace {

using platform::media::OpenerState;
using platform::media::Readiness;
using Outcome = OpenerState::Outcome;

// Request answers true just once, to the caller who must start the opener. Later calls get false,
// both while the open is running and after it has ended.
TEST(OpenerStateTest, OnlyTheFirstRequestStartsTheOpener) {
  OpenerState state;
  EXPECT_EQ(state.readiness(), Readiness::Untried);
  EXPECT_TRUE(state.Request());
  EXPECT_EQ(state.readiness(), Readiness::Opening);
  EXPECT_FALSE(state.Settled());
  EXPECT_FALSE(state.Request());
  EXPECT_EQ(state.Opened(true), Outcome::Use);
  EXPECT_FALSE(state.Request());
  EXPECT_EQ(state.readiness(), Readiness::Open);
}

TEST(OpenerStateTest, WorkWaitsForTheOpenInOrderUnlessItsOwnerForgetsIt) {
  OpenerState state;
  state.Request();
  std::string ran;
  // Only the addresses of these two matter: they tell the owners of the kept work apart.
  const int wave = 0;
  const int music = 0;
  state.Keep(&wave, [&] { ran += "wave1 "; });
  state.Keep(&music, [&] { ran += "music "; });
  state.Keep(&wave, [&] { ran += "wave2 "; });
  // Drops both wave1 and wave2 but leaves music in its place. wave3 is kept afterwards and so
  // lands behind it, giving "music wave3 ".
  state.Forget(&wave);
  state.Keep(&wave, [&] { ran += "wave3 "; });
  ASSERT_EQ(state.Opened(true), Outcome::Use);
  for (auto& work : state.TakeWork()) work();
  EXPECT_EQ(ran, "music wave3 ");
  // Taking the work also empties the queue, so no piece can run twice.
  EXPECT_TRUE(state.TakeWork().empty());
}

// Events in order after the first request, and what each one answers.
struct Step {
  enum Event { OpenedWell, OpenFailed, Deadline, OwnerGone } event;
  // Opened: its Outcome; GiveUp and Abandon: their Boolean as 0 or 1.
  int answer;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  Readiness readiness;
  bool workRuns;
};

// Runs each row on a fresh state that already has a request and one piece of work. For example, a
// deadline during the open answers 1 and settles the state as Failed; a later success then answers
// Close, the state stays Failed and the work never runs.
TEST(OpenerStateTest, OpenFailGiveUpAndAbandonInAnyOrder) {
  using S = Step;
  // The outcomes become ints so that one field of Step can hold either an Outcome or a Boolean.
  const int use = static_cast<int>(Outcome::Use);
  const int close = static_cast<int>(Outcome::Close);
  const int nothing = static_cast<int>(Outcome::Nothing);
  const Case cases[] = {
      {"opens in time", {{S::OpenedWell, use}, {S::Deadline, 0}}, Readiness::Open, true},
      {"fails in time", {{S::OpenFailed, nothing}, {S::Deadline, 0}}, Readiness::Failed, false},
      {"given up, opens later: closed by the opener",
       {{S::Deadline, 1}, {S::OpenedWell, close}}, Readiness::Failed, false},
      {"given up, fails later", {{S::Deadline, 1}, {S::OpenFailed, nothing}}, Readiness::Failed, false},
      {"given up once only", {{S::Deadline, 1}, {S::Deadline, 0}}, Readiness::Failed, false},
      {"owner gone while opening: nothing said, the opener closes",
       {{S::OwnerGone, 0}, {S::Deadline, 0}, {S::OpenedWell, close}}, Readiness::Failed, false},
      {"owner gone, then the open fails", {{S::OwnerGone, 0}, {S::OpenFailed, nothing}},
       Readiness::Failed, false},
      {"owner gone once open: it closes", {{S::OpenedWell, use}, {S::OwnerGone, 1}}, Readiness::Open,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenerState state;
    ASSERT_TRUE(state.Request());
    bool ran = false;
    const int owner = 0;
    state.Keep(&owner, [&] { ran = true; });
    for (const Step& step : c.steps) {
      switch (step.event) {
        case S::OpenedWell:
        case S::OpenFailed: {
          const Outcome outcome = state.Opened(step.event == S::OpenedWell);
          EXPECT_EQ(static_cast<int>(outcome), step.answer);
          // Use is the only outcome that lets the kept work run; after Close or Nothing it must
          // not.
          if (outcome == Outcome::Use) {
            for (auto& work : state.TakeWork()) work();
          }
          break;
        }
        // GiveUp is true only if it ended a running open, so a second deadline or one after the
        // open has ended answers 0.
        case S::Deadline: EXPECT_EQ(state.GiveUp(), step.answer == 1); break;
        // Abandon is true when the output is already open and the owner has to close it. While the
        // opener is still running it is false, and the opener gets Close later.
        case S::OwnerGone: EXPECT_EQ(state.Abandon(), step.answer == 1); break;
      }
      // Any first event settles the state, even an owner leaving in the middle of the open, and
      // later events never unsettle it.
      EXPECT_TRUE(state.Settled());
    }
    EXPECT_EQ(state.readiness(), c.readiness);
    EXPECT_EQ(ran, c.workRuns);
    // Work that never ran must be gone too, not left waiting in a failed state.
    EXPECT_TRUE(state.TakeWork().empty());
  }
}

}  // namespace
}  // namespace media_test
