// The entry point on Windows: builds the real backend, hands it to Main and
// serves events while a form of the program is loaded.
#include "platform/win32/windows_api.h"

#include <exception>
#include <memory>
#include <string>

#include "app/serve_program.h"
#include "platform/text/ansi_text.h"
#include "platform/failure.h"
#include "platform/text/numbers.h"
#include "platform/win32/win32_backend.h"

namespace {

int Run() {
  std::unique_ptr<platform::OsServices> os = platform::win32::MakeOsServices();
  std::unique_ptr<platform::Windowing> ui = platform::win32::OpenWindowing();
  std::unique_ptr<platform::Multimedia> media = platform::win32::MakeMultimedia();
  std::unique_ptr<platform::DialogToolkit> dialogs = platform::win32::MakeDialogToolkit(*ui);
  return ServeProgram(*ui, *os, *media, *dialogs);
}

// A GUI program has no console: the message goes to a message box.
int Report(const std::string& message) {
  const std::u16string text = platform::FromUtf8(message);
  MessageBoxW(nullptr, std::wstring(text.begin(), text.end()).c_str(), L"Zolen", MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    return Run();
  } catch (const platform::ConversionError& e) {
    return Report(std::string("Conversion error: ") + e.what() + ".");
  } catch (const platform::Failure& e) {
    return Report(e.what());
  } catch (const platform::FatalFailure& e) {
    return Report(e.what());
  } catch (const std::exception& e) {
    return Report(std::string("Unexpected error: ") + e.what());
  }
}
