// The whole start-up through Main on the fake backend, with the command line
// and the settings file taken from the input:
//
//   line 1: options, "9x" for the 9x family and WxH for the screen size
//   line 2: the command line
//   rest:   the bytes of Zolen.ini
//
// The saver would run for ever; a key press ends it after a few frames. A
// saver that a key did not end is a failure.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/text/ansi_text.h"
#include "platform/forms.h"
#include "platform/text/numbers.h"
#include "app/start_program.h"
#include "tests/unit/test_program.h"

namespace {

constexpr int kFramesBeforeKey = 12;
constexpr int kFramesAfterKey = 200;
constexpr int32_t kMaxScreenSide = 48;

// Thrown from the event hook when the key did not end the saver.
struct SaverDidNotEnd {};

std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = std::min(rest.find('\n'), rest.size());
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(std::min(end + 1, rest.size()));
  return line;
}

int32_t Side(std::string_view digits, int32_t fallback) {
  int32_t value = fallback;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return std::clamp<int32_t>(value, 1, kMaxScreenSide);
}

void ApplyOptions(std::string_view options, TestProgram& program) {
  if (options.find("9x") != std::string_view::npos) program.os.platformId = 1;
  int32_t width = 16, height = 12;
  const std::size_t x = options.find_first_of("0123456789");
  if (x != std::string_view::npos) {
    const std::string_view size = options.substr(x);
    const std::size_t by = size.find('x');
    width = Side(size.substr(0, by), width);
    if (by != std::string_view::npos) height = Side(size.substr(by + 1), height);
  }
  program.ui.screenWidth = width;
  program.ui.screenHeight = height;
  program.ui.desktop = platform::Surface(width, height, 0x406080);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view options = NextLine(rest);
  const std::string_view commandLine = NextLine(rest);

  TestProgram program;
  ApplyOptions(options, program);
  program.os.command = platform::FromUtf8(commandLine);
  program.WriteSettingsFile(rest);
  program.ui.onDoEvents = [&program] {
    if (program.ui.doEventsCount == kFramesBeforeKey) program.ui.QueueKey('A');
    if (program.ui.doEventsCount > kFramesBeforeKey + kFramesAfterKey) throw SaverDidNotEnd{};
  };

  platform::Forms forms;
  try {
    Zolen_B::Main(program.sys, forms);
  } catch (const platform::fake::ProgramEnded&) {
  } catch (const platform::ConversionError&) {
    // Stops the real program with a message; a handle text may be no number.
  } catch (const SaverDidNotEnd&) {
    // The fake password check accepts, so a key always ends the saver.
    std::abort();
  }
  return 0;
}
