/*
 * Backs a dialog form with a window of the fake window system and records what is asked of it.
 * Load ties the form's changes to the window's bounds, ShowModal hands control to the test's hook
 * instead of waiting for events, and Unload cuts the tie and destroys the window. Control and
 * Click act on the form loaded last, which stays remembered after Unload.
 */
#include "platform/fake/fake_dialog_toolkit.h"

#include <stdexcept>

#include "platform/text/ansi_text.h"

namespace platform::fake {

DialogControl& FakeDialogToolkit::Control(std::u16string_view name) const {
  // No form loaded and an unknown name end in the same exception.
  DialogControl* control = loadedForm ? loadedForm->Find(name) : nullptr;
  if (!control) throw std::logic_error("no control named " + ToUtf8(name));
  return *control;
}

void FakeDialogToolkit::Click(std::u16string_view name) const {
  DialogControl& control = Control(name);
  control.FireMouseDown(1, 0, 1, 1);
  control.FireMouseUp(1, 0, 1, 1);
}

bool FakeDialogToolkit::Load(DialogForm& form) {
  calls.push_back("Load");
  loadedForm = &form;
  unloaded = false;
  window_ = ui_.CreateSurfaceWindow({form.caption, WindowKind::Saver, 0}, {});
  form.hWnd = window_->hWnd();
  // Reads the rectangle afresh at each change; it holds edges, while SetBounds wants a size.
  auto place = [this, &form] {
    const Rect r = form.WindowRectPx(ui_.TwipsPerPixelX(), ui_.TwipsPerPixelY());
    window_->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  };
  form.onChanged = place;
  place();
  return true;
}

void FakeDialogToolkit::ShowModal(DialogForm& form) {
  calls.push_back("ShowModal");
  if (window_) window_->Show();
  // Runs on the caller's stack, and ShowModal returns as soon as the hook does.
  if (onShowModal) onShowModal(form);
}

void FakeDialogToolkit::Unload(DialogForm& form) {
  calls.push_back("Unload");
  unloaded = true;
  // Cleared before the window goes, since the callback dereferences `window_`.
  form.onChanged = nullptr;
  window_.reset();
}

void FakeDialogToolkit::SetScreenMousePointer(MousePointer pointer) {
  screenPointer = pointer;
  screenPointers.push_back(pointer);
}

int32_t FakeDialogToolkit::GetOpenFileNameA(OPENFILENAMEA& record) {
  calls.push_back("GetOpenFileNameA");
  // Copied before completion, so a test sees the record as the caller filled it.
  lastOpenFileRecord = record;
  // Reset first, so a cancel gives 0 with no error, unlike a path that could not be stored.
  extendedError_ = 0;
  if (!openFileChoice) return 0;
  const OpenFileOutcome outcome = CompleteOpenFileName(record, *openFileChoice);
  extendedError_ = outcome.extendedError;
  return outcome.result;
}

int32_t FakeDialogToolkit::ShellExecuteA(Handle hwnd, const std::string& operation,
                                         const std::string& file, const std::string& parameters,
                                         const std::string& directory, int32_t showCmd) {
  calls.push_back("ShellExecuteA");
  shellCalls.push_back({hwnd, operation, file, parameters, directory, showCmd});
  // Above 32, which the interface defines as success.
  return 42;
}

void FakeDialogToolkit::MessageBox(Handle, const std::u16string& text, const std::u16string&) {
  calls.push_back("MessageBox");
  messages.push_back(text);
  if (onMessageBox) onMessageBox(text);
}

}  // namespace platform::fake
