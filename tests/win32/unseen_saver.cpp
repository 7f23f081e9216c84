// The saver run in this process through the real backend, with the messages
// by which the system tells its window who can see it sent to that window
// the way the system sends them:
//   unseen_saver <control file>
// Every 50 ms the control file is read; when it holds a new word (off, on,
// lock, unlock) the matching message goes to the saver window "Zolen_Main",
// and "sent <word>" is printed. The saver ends as it always does.
#include "platform/win32/windows_api.h"

#include <wtsapi32.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/serve_program.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/os/win32_os_services.h"
#include "platform/win32/win32_saver_visibility.h"

namespace {

const char* controlFile = nullptr;
std::string lastWord;

class SaverCommand : public platform::win32::Win32OsServices {
 public:
  std::u16string Command() const override { return u"/s"; }
};

void SendDisplayState(HWND saver, DWORD state) {
  std::vector<unsigned char> bytes(sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD));
  auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes.data());
  setting->PowerSetting = platform::win32::kConsoleDisplayState;
  setting->DataLength = sizeof(DWORD);
  std::memcpy(setting->Data, &state, sizeof state);
  SendMessageW(saver, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(bytes.data()));
}

void CALLBACK ReadControl(HWND, UINT, UINT_PTR, DWORD) {
  std::ifstream in(controlFile, std::ios::binary);
  std::string word((std::istreambuf_iterator<char>(in)), {});
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
  if (word.empty() || word == lastWord) return;
  const HWND saver = FindWindowW(nullptr, L"Zolen_Main");
  if (!saver) return;
  lastWord = word;
  if (word == "off") SendDisplayState(saver, 0);
  else if (word == "on") SendDisplayState(saver, 1);
  else if (word == "lock") SendMessageW(saver, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, WTSGetActiveConsoleSessionId());
  else if (word == "unlock") SendMessageW(saver, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, WTSGetActiveConsoleSessionId());
  else return;
  std::printf("sent %s\n", word.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  controlFile = argv[1];
  SetTimer(nullptr, 0, 50, ReadControl);
  return ServeProgram(
      [] {
        platform::Backend backend = platform::win32::OpenBackend();
        backend.os = std::make_unique<SaverCommand>();
        return backend;
      },
      [](const std::string& message) { std::printf("failed: %s\n", message.c_str()); });
}
