// The shared table of settings files, run through our reader and writer: each
// read, each write with the file it leaves, and the reads after it.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/profile.h"
#include "tests/data/profile_cases.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/utf16_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using profile_cases::Encoding;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

std::string OnDisk(const profile_cases::File& file) {
  return file.encoding == Encoding::Utf16Le ? testing_support::Utf16LeFile(file.units) : std::string(file.bytes);
}

void Put(const fs::path& path, const profile_cases::File& file) {
  if (file.encoding != Encoding::NoFile) WriteBytes(path, OnDisk(file));
}

std::string Read(const fs::path& path, const profile_cases::Lookup& lookup) {
  char buffer[256];
  const std::size_t n = GetPrivateProfileString(std::string(lookup.section), std::string(lookup.key),
                                                std::string(profile_cases::kDefault), buffer,
                                                sizeof buffer, path);
  EXPECT_EQ(buffer[n], '\0');
  return std::string(buffer, n);
}

TEST(ProfileTable, ReadsEachFileAsTheSystemDoes) {
  for (const auto& c : profile_cases::kReadCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    Put(folder / "Zolen.ini", c.file);
    EXPECT_EQ(Read(folder / "Zolen.ini", c.lookup), c.lookup.expected);
  }
}

// Writes the case's key into `start`, stored as Zolen.ini in `folder`.
fs::path WriteOnto(const TempFolder& folder, const profile_cases::WriteCase& c,
                   const profile_cases::File& start) {
  const fs::path path = folder / "Zolen.ini";
  Put(path, start);
  EXPECT_TRUE(WritePrivateProfileString(std::string(c.section), std::string(c.key),
                                        std::string(c.value), path));
  return path;
}

TEST(ProfileTable, WritesEachFileAsTheSystemDoesAndReadsItBack) {
  for (const auto& c : profile_cases::kWriteCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path path = WriteOnto(folder, c, c.before);
    EXPECT_EQ(ReadBytes(path), OnDisk(c.after));
    EXPECT_EQ(folder.Listing(), "Zolen.ini\n");
    for (const auto& lookup : c.reads) {
      if (lookup.key.empty()) continue;
      EXPECT_EQ(Read(path, lookup), lookup.expected) << lookup.key;
    }
  }
}

// Writing the same value again finds the entry the first write left and
// changes nothing more.
TEST(ProfileTable, ASecondWriteOfTheSameValueLeavesTheFileAsTheFirst) {
  for (const auto& c : profile_cases::kWriteCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    EXPECT_EQ(ReadBytes(WriteOnto(folder, c, c.after)), OnDisk(c.after));
  }
}

}  // namespace
}  // namespace platform
