// The Win32 file functions in folders past MAX_PATH.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_update_lock.h"
#include "platform/files.h"
#include "platform/win32/os/win32_long_path.h"
#include "platform/win32/os/win32_user_folders.h"
#include "platform/win32/windows_api.h"
#include "tests/unit/temp_folder.h"

namespace platform::win32 {
namespace {

namespace fs = std::filesystem;

TEST(Win32LongPath, OnlyLongAbsolutePathsGetThePrefixAndAreMadeExact) {
  const std::wstring a(150, L'a');
  const std::wstring b(150, L'b');
  struct Case {
    std::wstring path, given;
  };
  const Case cases[] = {
      {L"C:\\Zolen\\Zolen.ini", L"C:\\Zolen\\Zolen.ini"},
      {L"C:\\" + a + L"\\" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
      {L"C:/" + a + L"/" + b + L"/Zolen.ini", L"\\\\?\\C:\\" + a + L"\\" + b + L"\\Zolen.ini"},
      {L"C:\\" + a + L"\\.\\x\\..\\" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
      {L"\\\\server\\share\\" + a + L"\\" + b, L"\\\\?\\UNC\\server\\share\\" + a + L"\\" + b},
      {L"\\\\?\\C:\\" + a + L"\\" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
      {L"\\\\.\\C:\\" + a + L"\\" + b, L"\\\\.\\C:\\" + a + L"\\" + b},
      {L"C:\\" + a + L"\\..\\..\\..\\" + b, L"\\\\?\\C:\\" + b},
      {a + L"\\" + b, a + L"\\" + b},  // relative: the current folder's business
  };
  for (const Case& c : cases) EXPECT_EQ(LongPath(c.path), c.given) << fs::path(c.path).string();
  // The shortest path that is given the prefix.
  const std::wstring edge = L"C:\\" + std::wstring(kLongPathFrom - 3, L'c');
  // "C:\" is 3 characters, so edge is exactly kLongPathFrom long; one character less and the path
  // comes back unchanged.
  EXPECT_EQ(LongPath(edge.substr(0, edge.size() - 1)), edge.substr(0, edge.size() - 1));
  EXPECT_EQ(LongPath(edge), L"\\\\?\\" + edge);
}

// A folder whose files' paths are longer than MAX_PATH; removed with them.
class LongFolder {
 public:
  // The two names of 120 characters and their separators bring a file's path near MAX_PATH before
  // the base folder is counted, while each name stays within the 255 a single one may have.
  LongFolder() : path_(base_.path() / std::wstring(120, L'長') / std::wstring(120, L'l')) {
    // CreateDirectoryW makes one level at a time, so the parent comes first.
    CreateDirectoryW(LongPath(path_.parent_path()).c_str(), nullptr);
    CreateDirectoryW(LongPath(path_).c_str(), nullptr);
  }
  // Runs before base_ is destroyed and empties the long folders from the inside out, since
  // RemoveDirectoryW takes only empty ones. The search also returns "." and "..", on which the
  // deletion merely fails.
  ~LongFolder() {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(LongPath(path_ / L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do DeleteFileW(LongPath(path_ / entry.cFileName).c_str());
      while (FindNextFileW(search, &entry));
      // An open search keeps a handle on the folder, which would hold up its removal.
      FindClose(search);
    }
    RemoveDirectoryW(LongPath(path_).c_str());
    RemoveDirectoryW(LongPath(path_.parent_path()).c_str());
  }
  const fs::path& path() const { return path_; }
  bool Exists(const fs::path& name) const {
    return GetFileAttributesW(LongPath(path_ / name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

 private:
  // Declared before path_, which is built from it.
  testing_support::TempFolder base_;
  fs::path path_;
};

TEST(Win32LongPath, TheProgramsFilesWorkInAFolderPastMaxPath) {
  LongFolder folder;
  const fs::path settings = folder.path() / "Zolen.ini";
  const fs::path bitmap = folder.path() / "Zolen_Mas.bmp";
  // Makes sure the folder is deep enough for the rest to mean anything: a short base folder could
  // leave the path under the limit.
  ASSERT_GT(settings.native().size(), std::size_t{MAX_PATH});
  ASSERT_TRUE(CanMakeFilesIn(folder.path()));

  {
    // The settings are written while their update lock is held; the block ends to release it
    // before the file is read back.
    auto lock = FileUpdateLock::Acquire(settings);
    ASSERT_TRUE(lock.has_value());
    EXPECT_TRUE(WriteFileReplacing(settings, "[Section]\r\n"));
  }
  EXPECT_EQ(ReadFileBytes(settings, Links::Refuse), "[Section]\r\n");

  // A temporary file a dead writer left goes with the next write.
  const fs::path abandoned = folder.path() / ".Zolen_Mas.bmp.tmp-99999-0";
  // Closed at once, so that no writer holds the file and the next write of the bitmap is free to
  // delete it.
  CloseHandle(CreateFileW(LongPath(abandoned).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(folder.Exists(abandoned.filename()));
  // The first write creates the bitmap and the second replaces it, so both ways are tried with
  // long paths.
  for (const char* content : {"BM first", "BM second"}) {
    EXPECT_TRUE(WriteFileReplacing(bitmap, content, Durability::Transient));
    EXPECT_EQ(ReadFileBytes(bitmap), content);
  }
  EXPECT_FALSE(folder.Exists(abandoned.filename()));
  {
    std::string error;
    auto input = InputFile::Open(bitmap, Links::Refuse, 100, error);
    ASSERT_TRUE(input.has_value()) << error;
    // "BM second" is 9 bytes long.
    EXPECT_EQ(input->Size(), 9u);
  }

  // The input opened above has gone out of scope by now, so its handle does not stand in the way
  // of the deletion.
  EXPECT_TRUE(DeleteFile(bitmap));
  EXPECT_FALSE(CanOpenForReading(bitmap));
  EXPECT_TRUE(CanOpenForReading(settings));
}

}  // namespace
}  // namespace platform::win32
