// Settings files whose last line was cut between its '\r' and its '\n' (found by
// fuzzing the reader and writer): a key added after such a line must start a
// line of its own, and the cut line keeps its value.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/profile.h"
#include "tests/unit/temp_folder.h"

namespace platform {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

std::string Read(const std::filesystem::path& file, std::string_view section,
                 std::string_view key) {
  char buffer[256];
  const std::size_t n = GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
  return std::string(buffer, n);
}

struct CutCase {
  const char* name;
  std::string content;
  std::string section;  // where the new key goes
  std::string cutSection;
  std::string cutKey;  // the key on the cut line; empty when it is a header
  std::string cutValue;
  std::string expectedFile;
};

TEST(WritePrivateProfileString, AddsAKeyAfterALastLineCutAfterItsCarriageReturn) {
  const CutCase cases[] = {
      {"cut line in the section", "[Section]\r\nFile=C:\\a.mp3\r", "Section", "Section", "File",
       "C:\\a.mp3", "[Section]\r\nFile=C:\\a.mp3\r\nDensity= 7\r\n"},
      {"cut line in another section", "[Other]\r\nFile=x\r", "Section", "Other", "File", "x",
       "[Other]\r\nFile=x\r\n[Section]\r\nDensity= 7\r\n"},
      {"cut section header", "[Section]\r", "Section", "Section", "", "",
       "[Section]\r\nDensity= 7\r\n"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder / "Zolen.ini";
    WriteBytes(file, c.content);
    ASSERT_TRUE(WritePrivateProfileString(c.section, "Density", " 7", file));
    EXPECT_EQ(Read(file, c.section, "Density"), "7");
    if (!c.cutKey.empty()) {
      EXPECT_EQ(Read(file, c.cutSection, c.cutKey), c.cutValue);
    }
    EXPECT_EQ(ReadBytes(file), c.expectedFile);
  }
}

}  // namespace
}  // namespace platform
