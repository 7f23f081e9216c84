/*
 * Sends fixed-length UTF-16 buffers through the multimedia string calls and brings the answers
 * back. AnsiBytes encodes the buffer, the system call writes into those bytes, and TakeBack
 * decodes them into the caller's string. The caller's buffer keeps its length throughout, whatever
 * the system wrote.
 */
#include "music/mci_buffer_call.h"

#include <algorithm>

#include "platform/text/ansi_text.h"

namespace Sound_02 {
namespace {

// The buffer's ANSI bytes, at least `length` of them, with a terminating NUL
// beyond them as the system's string conversion adds one.
std::string AnsiBytes(const std::u16string& fixedBuffer, uint32_t length) {
  std::string bytes = platform::ToAnsi(fixedBuffer);
  // The system is told it may write `length` bytes, so a shorter encoding is padded up to that
  // size before the pointer goes out.
  bytes.resize(std::max<std::size_t>(bytes.size(), length), ' ');
  bytes.push_back('\0');
  return bytes;
}

void TakeBack(std::string& bytes, std::u16string& fixedBuffer) {
  bytes.pop_back();
  const std::size_t length = fixedBuffer.size();
  fixedBuffer = platform::FixedLength(platform::FromAnsi(bytes), length);
}

}  // namespace

uint32_t SendWithBuffer(platform::Multimedia& media, std::u16string_view command,
                        std::u16string& fixedBuffer, uint32_t length) {
  const std::string ansiCommand = platform::ToAnsi(command);
  std::string bytes = AnsiBytes(fixedBuffer, length);
  const uint32_t code = media.mciSendStringA(ansiCommand.c_str(), bytes.data(), length, 0);
  TakeBack(bytes, fixedBuffer);
  return code;
}

int32_t ErrorTextInto(platform::Multimedia& media, uint32_t code, std::u16string& fixedBuffer,
                      uint32_t length) {
  std::string bytes = AnsiBytes(fixedBuffer, length);
  const int32_t written = media.mciGetErrorStringA(code, bytes.data(), length);
  TakeBack(bytes, fixedBuffer);
  return written;
}

}  // namespace Sound_02
