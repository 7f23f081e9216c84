// The shared table of settings files through the system's own private-profile
// functions and through ours, in one program run under a Japanese system
// locale: every read and every read after a write must give the same value
// both ways. The system rewrites the whole file on a write, so only what reads
// back is compared.
#include "platform/win32/windows_api.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/profile.h"
#include "tests/data/profile_cases.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/utf16_file.h"

namespace {

namespace fs = std::filesystem;
using profile_cases::Encoding;
using testing_support::TempFolder;
using testing_support::WriteBytes;

void Put(const fs::path& path, const profile_cases::File& file) {
  if (file.encoding == Encoding::Bytes) WriteBytes(path, file.bytes);
  if (file.encoding == Encoding::Utf16Le) WriteBytes(path, testing_support::Utf16LeFile(file.units));
}

std::string SystemPath(const fs::path& path) { return path.string(); }

std::string SystemRead(const fs::path& path, const profile_cases::Lookup& lookup) {
  char buffer[256] = {};
  const DWORD n = ::GetPrivateProfileStringA(std::string(lookup.section).c_str(),
                                             std::string(lookup.key).c_str(),
                                             std::string(profile_cases::kDefault).c_str(), buffer,
                                             sizeof buffer, SystemPath(path).c_str());
  return std::string(buffer, n);
}

std::string OurRead(const fs::path& path, const profile_cases::Lookup& lookup) {
  char buffer[256] = {};
  const std::size_t n = platform::GetPrivateProfileString(lookup.section, lookup.key, profile_cases::kDefault,
                                                         buffer, sizeof buffer, path);
  return std::string(buffer, n);
}

// Where Wine 8's functions are known to part from ours (and from the table):
// Wine reads a key written without '=' as missing, not as empty. Such a case
// must keep giving Wine's answer, so that a change on either side is seen.
bool WineReadsAsMissing(std::string_view name) { return name == "key without '=' before the key with a value"; }

TEST(SystemProfile, RunsUnderTheJapaneseCodePage) { ASSERT_EQ(GetACP(), 932u); }

TEST(SystemProfile, ReadsEveryFileAsOurReaderDoes) {
  for (const auto& c : profile_cases::kReadCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    Put(folder / "Zolen.ini", c.file);
    if (WineReadsAsMissing(c.name)) {
      EXPECT_EQ(SystemRead(folder / "Zolen.ini", c.lookup), profile_cases::kDefault);
      EXPECT_EQ(OurRead(folder / "Zolen.ini", c.lookup), c.lookup.expected);
      continue;
    }
    EXPECT_EQ(SystemRead(folder / "Zolen.ini", c.lookup), OurRead(folder / "Zolen.ini", c.lookup));
    EXPECT_EQ(SystemRead(folder / "Zolen.ini", c.lookup), c.lookup.expected);
  }
}

TEST(SystemProfile, ReadsBackEveryWriteAsOurWriterAndReaderDo) {
  for (const auto& c : profile_cases::kWriteCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path theirs = folder / "system.ini";
    const fs::path ours = folder / "ours.ini";
    Put(theirs, c.before);
    Put(ours, c.before);
    EXPECT_TRUE(::WritePrivateProfileStringA(std::string(c.section).c_str(), std::string(c.key).c_str(),
                                             std::string(c.value).c_str(), SystemPath(theirs).c_str()));
    EXPECT_TRUE(platform::WritePrivateProfileString(c.section, c.key, c.value, ours));
    for (const auto& lookup : c.reads) {
      if (lookup.key.empty()) continue;
      SCOPED_TRACE(std::string(lookup.key));
      EXPECT_EQ(SystemRead(theirs, lookup), OurRead(ours, lookup));
      EXPECT_EQ(SystemRead(theirs, lookup), lookup.expected);
    }
  }
}

}  // namespace
