// The temporary bitmap against planted links and named pipes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics/bitmap_file.h"
#include "tests/unit/pipe_swapper.h"
#include "tests/unit/temp_folder.h"
#include "tests/unit/test_images.h"

namespace {

namespace fs = std::filesystem;
using platform::Surface;
using test_images::Numbered;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Loading refuses the link with an error that names the reason, while saving is allowed to go
// ahead and take the name over, so one test covers both sides.
TEST(TemporaryBitmap, IsNeverALink) {
  TempFolder folder;
  const Surface image = Numbered(3, 2);
  fs::create_directory(folder / "home");
  WriteBytes(folder / "home" / "important.txt", "important");
  // The link stands at the bitmap's own name, so the load and the save below both run into it.
  fs::create_symlink(folder / "home" / "important.txt", folder / "Zolen_Mas.bmp");

  Surface loaded;
  std::string error;
  EXPECT_FALSE(platform::LoadBitmapFile(folder / "Zolen_Mas.bmp", loaded, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;

  // Saving replaces the name itself. Writing through the link instead would overwrite
  // important.txt.
  ASSERT_TRUE(platform::SaveBitmapFile(image, folder / "Zolen_Mas.bmp", platform::Durability::Transient));
  EXPECT_EQ(ReadBytes(folder / "home" / "important.txt"), "important");
  EXPECT_FALSE(fs::is_symlink(folder / "Zolen_Mas.bmp"));
  ASSERT_TRUE(platform::LoadBitmapFile(folder / "Zolen_Mas.bmp", loaded, error)) << error;
  EXPECT_EQ(loaded.pixels(), image.pixels());
}

TEST(TemporaryBitmap, ANamedPipeSwappedInNeverBlocksTheReader) {
  TempFolder folder;
  const Surface image = Numbered(4, 3);
  ASSERT_TRUE(platform::SaveBitmapFile(image, folder / "written.bmp"));
  const std::string bytes = ReadBytes(folder / "written.bmp");
  const fs::path temporary = folder / "Zolen_Mas.bmp";
  int loads = 0;
  const int blocked = testing_support::ReadsBlockedByASwappedPipe(temporary, bytes, 3000, [&] {
    Surface loaded;
    std::string error;
    // A load may fail while the pipe holds the name, so pixels are compared just for loads that
    // succeed.
    if (platform::LoadBitmapFile(temporary, loaded, error)) {
      ++loads;
      EXPECT_EQ(loaded.pixels(), image.pixels());
    }
  });
  EXPECT_EQ(blocked, 0) << "of 3000 loads";
  // Without one successful load the pixel comparison above would not have run at all.
  EXPECT_GT(loads, 0);
}

}  // namespace
