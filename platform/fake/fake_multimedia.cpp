/*
 * Records each service call and then answers it from the scripted maps and fields, so calls that
 * fail are recorded too. Commands and error codes are looked up by exact match, and the texts
 * found go through one helper that cuts them to the caller's buffer.
 */
#include "platform/fake/fake_multimedia.h"

#include <algorithm>
#include <cstring>

namespace platform::fake {
namespace {

// As the system does: as much of the text as fits, then a NUL.
void WriteText(const std::string& text, char* buffer, uint32_t length) {
  // Zero must be caught here, as length - 1 would wrap to the largest uint32_t. The length
  // includes the NUL: "abcde" with length 4 becomes "abc" and a NUL.
  if (buffer == nullptr || length == 0) return;
  const std::size_t count = std::min<std::size_t>(text.size(), length - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

}  // namespace

std::vector<std::string> FakeMultimedia::Commands() const {
  std::vector<std::string> commands;
  for (const MciCall& call : mciCalls) commands.push_back(call.command);
  return commands;
}

void FakeMultimedia::SetAnswer(const std::string& command, std::string text, uint32_t code) {
  // A second answer for the same command replaces the first.
  answers[command] = Answer{std::move(text), code};
}

uint32_t FakeMultimedia::mciSendStringA(const char* command, char* returnBuffer,
                                        uint32_t returnLength, Handle callback) {
  mciCalls.push_back(MciCall{command, returnBuffer != nullptr, returnLength, callback});
  const auto found = answers.find(command);
  const Answer& answer = found == answers.end() ? defaultAnswer : found->second;
  // With a non-zero code the caller's buffer stays untouched.
  if (answer.code == 0) WriteText(answer.text, returnBuffer, returnLength);
  return answer.code;
}

int32_t FakeMultimedia::mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) {
  errorTextCalls.push_back(ErrorTextCall{code, length});
  const auto found = errorTexts.find(code);
  if (found == errorTexts.end()) return 0;
  WriteText(found->second, buffer, length);
  return 1;
}

int32_t FakeMultimedia::PlaySoundA(const char* name, Handle module, uint32_t flags) {
  // A null name must not reach the std::string constructor, and nullopt keeps it apart from an
  // empty name.
  playSoundCalls.push_back(PlaySoundCall{
      name == nullptr ? std::nullopt : std::optional<std::string>(name), module, flags});
  return playSoundResult;
}

uint32_t FakeMultimedia::waveOutGetNumDevs() {
  ++numDevsCalls;
  return numDevs;
}

}  // namespace platform::fake
