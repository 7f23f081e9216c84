#pragma once
// The test double of the multimedia services: every call recorded, answers
// scripted per command text.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/multimedia.h"

namespace platform::fake {

class FakeMultimedia : public Multimedia {
 public:
  struct Answer {
    std::string text;
    uint32_t code = 0;
  };
  // Answers by exact command text; other commands get `defaultAnswer`.
  std::map<std::string, Answer> answers;
  Answer defaultAnswer;
  // Texts of mciGetErrorStringA by code; a code without one reports failure (0).
  std::map<uint32_t, std::string> errorTexts;
  uint32_t numDevs = 1;
  int32_t playSoundResult = 1;

  struct MciCall {
    std::string command;
    bool hadBuffer;
    uint32_t returnLength;
    Handle callback;
  };
  struct ErrorTextCall {
    uint32_t code;
    uint32_t length;
  };
  struct PlaySoundCall {
    std::optional<std::string> name;  // nullopt for a null name
    Handle module;
    uint32_t flags;
  };
  std::vector<MciCall> mciCalls;
  std::vector<ErrorTextCall> errorTextCalls;
  std::vector<PlaySoundCall> playSoundCalls;
  int numDevsCalls = 0;

  // The command texts sent, in order.
  std::vector<std::string> Commands() const;
  void SetAnswer(const std::string& command, std::string text, uint32_t code = 0);

  uint32_t mciSendStringA(const char* command, char* returnBuffer, uint32_t returnLength,
                          Handle callback) override;
  int32_t mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) override;
  int32_t PlaySoundA(const char* name, Handle module, uint32_t flags) override;
  uint32_t waveOutGetNumDevs() override;
};

}  // namespace platform::fake
