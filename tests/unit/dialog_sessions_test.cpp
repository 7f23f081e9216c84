// The part every dialog toolkit shares: which session a form has, the modal
// wait, the unload and the application-wide pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog_sessions.h"
#include "platform/fake/fake_windowing.h"
#include "platform/runtime/timers.h"

namespace {

using platform::DialogForm;
using platform::MousePointer;

// A backend's loaded dialog that notes what it is asked to do.
struct NotingSession {
  NotingSession(std::vector<std::string>& notes, std::string title, const MousePointer& screenPointer)
      : log(notes), name(std::move(title)), screen(screenPointer) {}
  void Show() { log.push_back(name + " shown"); }
  void Unload() {
    // Only the first unload is noted, so asking twice leaves a single entry in the log.
    if (!unloaded) log.push_back(name + " unloaded");
    unloaded = true;
  }
  bool Unloaded() const { return unloaded; }
  void ShowPointer() { log.push_back(name + " pointer " + std::to_string(static_cast<int>(screen))); }
  std::vector<std::string>& log;
  std::string name;
  // A reference, so ShowPointer notes the pointer that is set when it is called, not the one at
  // loading.
  const MousePointer& screen;
  bool unloaded = false;
};

class DialogSessionsTest : public testing::Test {
 protected:
  NotingSession& Load(const DialogForm& form, const std::string& name) {
    return sessions.Add(form, std::make_unique<NotingSession>(log, name, sessions.ScreenPointer()));
  }
  // Declared before the sessions, which hold references to it, so that it is destroyed after them.
  std::vector<std::string> log;
  platform::DialogSessions<NotingSession> sessions;
};

TEST_F(DialogSessionsTest, TheModalShowWaitsThroughTheEventsUntilTheFormIsUnloaded) {
  DialogForm form;
  Load(form, "a");
  platform::fake::FakeWindowing ui;
  // The user closes the dialog two seconds after it is shown.
  platform::Timer close(ui.Timers(), 2000, [&] { sessions.Unload(form); });
  // The timer has to run before ShowModal, which comes back only once something has unloaded the
  // form.
  close.SetEnabled(true);
  int waits = 0;
  sessions.ShowModal(form, ui, [&] { ++waits; });
  EXPECT_EQ(log, (std::vector<std::string>{"a shown", "a unloaded"}));
  // The fake clock has reached the timer's due time, and more than one wait shows that ShowModal
  // kept looping until then.
  EXPECT_GE(ui.nowMs, 2000u);
  EXPECT_GT(waits, 1);
}

TEST_F(DialogSessionsTest, AFormNeverLoadedHasNoSessionAndIsNotShown) {
  DialogForm loaded, other;
  Load(loaded, "a");
  platform::fake::FakeWindowing ui;
  EXPECT_EQ(sessions.Find(other), nullptr);
  // Both calls must do nothing for an unknown form; the empty log also shows that they did not
  // reach the loaded form's session instead.
  sessions.ShowModal(other, ui);
  sessions.Unload(other);
  EXPECT_TRUE(log.empty());
}

TEST_F(DialogSessionsTest, AFormLoadedAgainIsFoundByItsNewSession) {
  DialogForm form;
  // The first session is already unloaded when the same form is loaded again, so Find must not
  // stop at it.
  Load(form, "first").Unload();
  NotingSession& second = Load(form, "second");
  EXPECT_EQ(sessions.Find(form), &second);
}

TEST_F(DialogSessionsTest, EveryLoadedSessionShowsTheNewScreenPointer) {
  DialogForm a, b, c;
  Load(a, "a");
  Load(b, "b").Unload();
  Load(c, "c");
  // Drops the note of b's unloading, so that only pointer changes are compared.
  log.clear();
  sessions.SetScreenPointer(MousePointer::Hourglass);
  // The unloaded b is passed over, and the others follow in the order they were loaded; 2 is the
  // number of Hourglass.
  EXPECT_EQ(log, (std::vector<std::string>{"a pointer 2", "c pointer 2"}));
  EXPECT_EQ(sessions.ScreenPointer(), MousePointer::Hourglass);
}

}  // namespace
