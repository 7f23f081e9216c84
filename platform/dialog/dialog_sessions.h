#pragma once
// What every dialog toolkit keeps the same way: one session per loaded form,
// the application-wide pointer they all show, and the modal wait. A `Session`
// is a backend's loaded dialog with Show(), Unload(), Unloaded() and
// ShowPointer(); it stays until the toolkit goes, since the event that unloads
// it may still be running.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dialog/dialog_controls.h"
#include "platform/dialog/dialog_form.h"
#include "platform/windowing.h"

namespace platform {

template <class Session>
class DialogSessions {
 public:
  // Sessions show the pointer through this reference.
  const MousePointer& ScreenPointer() const { return screenPointer_; }

  Session& Add(const DialogForm& form, std::unique_ptr<Session> session) {
    sessions_.emplace_back(&form, std::move(session));
    return *sessions_.back().second;
  }

  // The session of the form's last load; null when it was never loaded.
  Session* Find(const DialogForm& form) const {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
      if (it->first == &form) return it->second.get();
    return nullptr;
  }

  // Shows the loaded form and waits through `ui` until it is unloaded;
  // `afterEachWait` runs after every wait.
  void ShowModal(const DialogForm& form, Windowing& ui, const std::function<void()>& afterEachWait = {}) {
    Session* session = Find(form);
    if (!session) return;
    session->Show();
    while (!session->Unloaded()) {
      ui.WaitEvents(kModalWaitMs);
      if (afterEachWait) afterEachWait();
    }
  }

  void Unload(const DialogForm& form) {
    if (Session* session = Find(form)) session->Unload();
  }

  // Anything but Default overrides every window and control of the program.
  void SetScreenPointer(MousePointer pointer) {
    screenPointer_ = pointer;
    for (const auto& [form, session] : sessions_)
      if (!session->Unloaded()) session->ShowPointer();
  }

 private:
  static constexpr int kModalWaitMs = 100;
  std::vector<std::pair<const DialogForm*, std::unique_ptr<Session>>> sessions_;
  MousePointer screenPointer_ = MousePointer::Default;
};

}  // namespace platform
