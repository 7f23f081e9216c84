// winmm's MCI, wave sounds and wave devices. The logic's texts are CP932; the
// wide functions get them as UTF-16, so file names of any script pass.
#include <string>
#include <vector>

#include "platform/text/ansi_text.h"
#include "platform/win32/win32_multimedia.h"
#include "platform/win32/win32_window_handles.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

std::wstring Wide(const char* ansi) {
  const std::u16string text = FromAnsi(ansi);
  return std::wstring(text.begin(), text.end());
}

// A wide answer into the caller's CP932 buffer of `length` bytes, cut at a
// character boundary and ended by a NUL.
void CopyAnswer(const wchar_t* answer, char* buffer, uint32_t length) {
  if (!buffer || length == 0) return;
  const std::u16string text(answer, answer + wcslen(answer));
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string next = ToAnsi(text.substr(i, 1));
    if (bytes.size() + next.size() + 1 > length) break;
    bytes += next;
  }
  bytes.copy(buffer, bytes.size());
  buffer[bytes.size()] = '\0';
}

class Win32Multimedia : public Multimedia {
 public:
  uint32_t mciSendStringA(const char* command, char* returnBuffer, uint32_t returnLength,
                          Handle callback) override {
    if (!command) return MCIERR_MISSING_COMMAND_STRING;
    std::vector<wchar_t> answer(returnBuffer && returnLength > 0 ? returnLength + 1 : 1, L'\0');
    const MCIERROR code = ::mciSendStringW(Wide(command).c_str(), answer.data(),
                                           static_cast<UINT>(answer.size() - 1), ToHwnd(callback));
    CopyAnswer(answer.data(), returnBuffer, returnLength);
    return code;
  }

  int32_t mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) override {
    std::vector<wchar_t> text(length + 1, L'\0');
    if (!::mciGetErrorStringW(code, text.data(), static_cast<UINT>(text.size() - 1))) return 0;
    CopyAnswer(text.data(), buffer, length);
    return 1;
  }

  int32_t PlaySoundA(const char* name, Handle module, uint32_t flags) override {
    const HMODULE owner = reinterpret_cast<HMODULE>(static_cast<intptr_t>(module));
    if (!name) return ::PlaySoundW(nullptr, owner, flags) ? 1 : 0;
    return ::PlaySoundW(Wide(name).c_str(), owner, flags) ? 1 : 0;
  }

  uint32_t waveOutGetNumDevs() override { return ::waveOutGetNumDevs(); }
};

}  // namespace

std::unique_ptr<Multimedia> MakeMultimedia() { return std::make_unique<Win32Multimedia>(); }

}  // namespace platform::win32
