// The temporary bitmap on Windows: a file marked temporary, that Windows keeps
// in its cache, but otherwise like any other.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/win32/windows_api.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/win32/create_file_recorder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::CreateFileRecorder;
using testing_support::TempFolder;

bool RunsUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// The attributes the writer gave each new file it made for `target`.
std::vector<DWORD> AttributesOfNewFilesFor(const std::vector<CreateFileRecorder::Call>& calls,
                                           const std::wstring& target) {
  std::vector<DWORD> attributes;
  for (const auto& call : calls)
    if (call.creation == CREATE_NEW && call.name.find(L"." + target + L".tmp-") != std::wstring::npos)
      attributes.push_back(call.flagsAndAttributes);
  return attributes;
}

TEST(Win32TransientFile, IsMarkedTemporaryAndStillReadReplacedAndDeleted) {
  TempFolder dir;
  const fs::path bitmap = dir / "Zolen_Mas.bmp";
  CreateFileRecorder recorder;
  ASSERT_TRUE(recorder.installed());

  ASSERT_TRUE(WriteFileReplacing(bitmap, "BM first", Durability::Transient));
  EXPECT_EQ(ReadFileBytes(bitmap), "BM first");
  ASSERT_TRUE(WriteFileReplacing(bitmap, "BM second", Durability::Transient));
  EXPECT_EQ(ReadFileBytes(bitmap), "BM second");
  EXPECT_EQ(dir.Listing(), "Zolen_Mas.bmp\n");
  ASSERT_TRUE(WriteFileReplacing(dir / "Zolen.ini", "[Section]\r\n", Durability::Durable));

  const auto calls = recorder.calls();
  const std::vector<DWORD> bitmaps = AttributesOfNewFilesFor(calls, L"Zolen_Mas.bmp");
  ASSERT_EQ(bitmaps.size(), 2u);
  for (const DWORD attributes : bitmaps) EXPECT_TRUE(attributes & FILE_ATTRIBUTE_TEMPORARY) << attributes;
  const std::vector<DWORD> settings = AttributesOfNewFilesFor(calls, L"Zolen.ini");
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_FALSE(settings[0] & FILE_ATTRIBUTE_TEMPORARY) << "the settings file is meant to last";
  // Wine keeps no such attribute on its files; Windows keeps it through the rename.
  if (!RunsUnderWine()) {
    EXPECT_TRUE(GetFileAttributesW(bitmap.c_str()) & FILE_ATTRIBUTE_TEMPORARY);
  }

  EXPECT_TRUE(DeleteFile(bitmap));
  EXPECT_EQ(dir.Listing(), "Zolen.ini\n");
}

}  // namespace
}  // namespace platform
