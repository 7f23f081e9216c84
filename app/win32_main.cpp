// The entry point on Windows: serves the program through the Win32 backend. A
// GUI program has no console: a failure goes to a message box.
#include "platform/win32/windows_api.h"

#include <string>

#include "app/serve_program.h"
#include "platform/text/ansi_text.h"
#include "platform/win32/win32_backend.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return ServeProgram(platform::win32::OpenBackend, [](const std::string& message) {
    const std::u16string text = platform::FromUtf8(message);
    MessageBoxW(nullptr, std::wstring(text.begin(), text.end()).c_str(), L"Zolen", MB_OK | MB_ICONERROR);
  });
}
