/*
 * Drives timers and their queue with a clock that the tests move by hand, so nothing sleeps. An
 * enabled timer falls due one interval later, FireDue runs the handlers that are due, and
 * MsUntilNextDue tells the wait, or -1 when nothing is pending. Handlers append letters to a
 * shared log, which shows which ticks came and in what order. The later tests change, destroy or
 * enable timers from inside a running handler.
 */
#include "platform/runtime/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform {
namespace {

class TimersTest : public ::testing::Test {
 protected:
  uint64_t now_ = 1000;
  // Reads now_ at each call through the captured fixture, so a test advances time by adding to
  // now_.
  TimerQueue queue_{[this] { return now_; }};
  std::string log_;
};

TEST_F(TimersTest, TicksOnlyWhenDueAndOnlyWhenAsked) {
  Timer t200(queue_, 200, [this] { log_ += "a"; });
  Timer t1000(queue_, 1000, [this] { log_ += "b"; });
  t200.SetEnabled(true);
  t1000.SetEnabled(true);
  struct Step {
    uint64_t advance;
    const char* log;
  };
  // The last step moves the clock from 1400 to 2000: t200 missed 1600 and 1800 but adds a single
  // a, then t1000, due at 2000, adds its b.
  const Step steps[] = {{0, ""}, {199, ""}, {1, "a"}, {0, "a"}, {199, "a"}, {1, "aa"}, {600, "aaab"}};
  for (const auto& s : steps) {
    now_ += s.advance;
    queue_.FireDue();
    EXPECT_EQ(log_, s.log) << "at " << now_;
  }
  now_ += 5000;
  EXPECT_EQ(log_, "aaab") << "no tick without FireDue";
}

TEST_F(TimersTest, SeveralMissedIntervalsGiveOneTick) {
  Timer t(queue_, 200, [this] { log_ += "t"; });
  t.SetEnabled(true);
  now_ += 1050;
  queue_.FireDue();
  queue_.FireDue();
  EXPECT_EQ(log_, "t");
  // The tick came at 2050, and the next is due at 2250, counted from that tick. Keeping to the old
  // grid would make it 2200, a wait of 150.
  EXPECT_EQ(queue_.MsUntilNextDue(), 200);
  now_ += 199;
  queue_.FireDue();
  EXPECT_EQ(log_, "t");
  now_ += 1;
  queue_.FireDue();
  EXPECT_EQ(log_, "tt");
}

TEST_F(TimersTest, EnablingStartsAFreshInterval) {
  Timer t(queue_, 200, [this] { log_ += "t"; });
  EXPECT_FALSE(t.Enabled());
  t.SetEnabled(true);
  now_ += 150;
  t.SetEnabled(false);
  now_ += 100;
  queue_.FireDue();
  EXPECT_EQ(log_, "");
  t.SetEnabled(true);
  now_ += 199;
  queue_.FireDue();
  EXPECT_EQ(log_, "");
  // Enabled at 1250 and now at 1449, the timer is due at 1450; a restart here would put that off
  // to 1649.
  t.SetEnabled(true);  // already enabled: the running interval stays
  now_ += 1;
  queue_.FireDue();
  EXPECT_EQ(log_, "t");
}

TEST_F(TimersTest, ReportsTheWaitForTheNextTick) {
  EXPECT_EQ(queue_.MsUntilNextDue(), -1);
  Timer slow(queue_, 1000, [] {});
  Timer fast(queue_, 200, [] {});
  // An interval of 0 never falls due, even when enabled, so the wait stays at -1.
  Timer never(queue_, 0, [this] { log_ += "never"; });
  never.SetEnabled(true);
  EXPECT_EQ(queue_.MsUntilNextDue(), -1);
  slow.SetEnabled(true);
  EXPECT_EQ(queue_.MsUntilNextDue(), 1000);
  fast.SetEnabled(true);
  now_ += 50;
  EXPECT_EQ(queue_.MsUntilNextDue(), 150);
  now_ += 500;
  // At 1550 the fast timer, due at 1200, is 350 ms late; the wait is cut off at 0 because a
  // negative value would read as no timer.
  EXPECT_EQ(queue_.MsUntilNextDue(), 0);
  queue_.FireDue();
  EXPECT_EQ(queue_.MsUntilNextDue(), 200);
  fast.SetEnabled(false);
  EXPECT_EQ(queue_.MsUntilNextDue(), 450);
  EXPECT_EQ(log_, "");
}

TEST_F(TimersTest, AHandlerMayDisableItselfOrOthers) {
  Timer* second = nullptr;
  Timer first(queue_, 100, [&] {
    log_ += "1";
    first.SetEnabled(false);
    // The other timer is due in the same pass, so disabling it must cancel a tick that is already
    // due.
    second->SetEnabled(false);
  });
  Timer other(queue_, 100, [this] { log_ += "2"; });
  second = &other;
  first.SetEnabled(true);
  other.SetEnabled(true);
  now_ += 100;
  queue_.FireDue();
  now_ += 1000;
  queue_.FireDue();
  EXPECT_EQ(log_, "1");
  EXPECT_FALSE(first.Enabled());
}

TEST_F(TimersTest, AHandlerMayDestroyTimers) {
  std::unique_ptr<Timer> doomed;
  std::unique_ptr<Timer> self = std::make_unique<Timer>(queue_, 100, [&] {
    log_ += "s";
    doomed.reset();
    // Comes last because it destroys the timer whose handler is running; FireDue must not touch
    // that timer afterwards.
    self.reset();
  });
  doomed = std::make_unique<Timer>(queue_, 100, [this] { log_ += "x"; });
  self->SetEnabled(true);
  doomed->SetEnabled(true);
  now_ += 100;
  queue_.FireDue();
  EXPECT_EQ(log_, "s");
  EXPECT_EQ(queue_.MsUntilNextDue(), -1);
}

TEST_F(TimersTest, AHandlerMayEnableATimerThatThenWaitsItsInterval) {
  Timer* late = nullptr;
  Timer starter(queue_, 100, [&] {
    log_ += "s";
    late->SetEnabled(true);
  });
  Timer lateTimer(queue_, 100, [this] { log_ += "l"; });
  late = &lateTimer;
  starter.SetEnabled(true);
  now_ += 100;
  queue_.FireDue();
  EXPECT_EQ(log_, "s");
  now_ += 100;
  queue_.FireDue();
  // In the second pass the starter enables the late timer again before its turn; as it is already
  // enabled, its due time of 1200 stands and it still ticks.
  EXPECT_EQ(log_, "ssl");
}

}  // namespace
}  // namespace platform
