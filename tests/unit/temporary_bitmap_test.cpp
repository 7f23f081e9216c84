// Savers sharing a temporary folder each have a bitmap of their own.
#include "saver/temporary_bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(TemporaryBitmap, TheFirstSaverKeepsTheNameAndTheNextOnesNumberTheirs) {
  EXPECT_EQ(saver::TemporaryBitmapName(1), u"Zolen_Mas.bmp");
  EXPECT_EQ(saver::TemporaryBitmapName(2), u"Zolen_Mas-2.bmp");
  EXPECT_EQ(saver::TemporaryBitmapName(12), u"Zolen_Mas-12.bmp");

  TempFolder dir;
  const std::u16string folder = platform::FromFsPath(dir.path());
  // All three objects stay alive together, so each has to pass over the names already held and
  // take the next number.
  saver::TemporaryBitmap first(folder);
  saver::TemporaryBitmap second(folder);
  saver::TemporaryBitmap third(folder);
  EXPECT_EQ(first.Path(), platform::JoinPath(folder, u"Zolen_Mas.bmp"));
  EXPECT_EQ(second.Path(), platform::JoinPath(folder, u"Zolen_Mas-2.bmp"));
  EXPECT_EQ(third.Path(), platform::JoinPath(folder, u"Zolen_Mas-3.bmp"));
}

TEST(TemporaryBitmap, OneSaverEndingRemovesOnlyItsOwnBitmap) {
  TempFolder dir;
  const std::u16string folder = platform::FromFsPath(dir.path());
  // Held in an optional so that the object can be destroyed, and its name released, in the middle
  // of the test.
  std::optional<saver::TemporaryBitmap> first(std::in_place, folder);
  saver::TemporaryBitmap second(folder);
  WriteBytes(platform::ToFsPath(first->Path()), "BM first");
  WriteBytes(platform::ToFsPath(second.Path()), "BM second");

  first->Remove();
  // Path() still gives the name after Remove has deleted the file.
  EXPECT_FALSE(fs::exists(platform::ToFsPath(first->Path())));
  EXPECT_EQ(testing_support::ReadBytes(platform::ToFsPath(second.Path())), "BM second");
  first.reset();

  // The name given up is free for the next saver; the mark went with it.
  saver::TemporaryBitmap next(folder);
  EXPECT_EQ(next.Path(), platform::JoinPath(folder, u"Zolen_Mas.bmp"));
  second.Remove();
  next.Remove();
  // Both objects are still alive and the listing includes dot files, so an empty result means
  // Remove takes away the mark as well as the bitmap.
  EXPECT_EQ(dir.Listing(), "");
}

TEST(TemporaryBitmap, AStartRemovesTheBitmapsOfNamesNoSaverHolds) {
  TempFolder dir;
  const std::u16string folder = platform::FromFsPath(dir.path());
  std::optional<saver::TemporaryBitmap> first(std::in_place, folder);
  saver::TemporaryBitmap second(folder);
  WriteBytes(platform::ToFsPath(second.Path()), "BM second");
  // Savers killed while they held these names left their bitmaps, one with
  // its mark still there.
  WriteBytes(dir.path() / "Zolen_Mas-3.bmp", "BM killed");
  // A mark file that no running saver holds does not protect its bitmap; its mere presence is not
  // ownership.
  WriteBytes(dir.path() / ".Zolen_Mas-3.bmp.owner", "");
  // Numbers 4 to 6 are absent, so the cleanup must not stop at the first gap.
  WriteBytes(dir.path() / "Zolen_Mas-7.bmp", "BM killed");
  // The name has to be released before the stale file is written, otherwise the bitmap would
  // belong to a live saver.
  first.reset();
  WriteBytes(dir.path() / "Zolen_Mas.bmp", "BM killed");

  saver::TemporaryBitmap next(folder);
  // Number 1 is the lowest free name, while number 2 is still held and its bitmap must survive the
  // cleanup.
  EXPECT_EQ(next.Path(), platform::JoinPath(folder, u"Zolen_Mas.bmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "Zolen_Mas-3.bmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "Zolen_Mas-7.bmp"));
  EXPECT_EQ(testing_support::ReadBytes(platform::ToFsPath(second.Path())), "BM second");
  second.Remove();
  next.Remove();
  EXPECT_EQ(dir.Listing(), "");
}

// No mark can be created in a folder that does not exist; the constructor then falls back to the
// unnumbered name instead of throwing.
TEST(TemporaryBitmap, AFolderWithoutRoomForAMarkKeepsTheFirstName) {
  TempFolder dir;
  const std::u16string missing = platform::FromFsPath(dir.path() / "no such folder");
  saver::TemporaryBitmap bitmap(missing);
  EXPECT_EQ(bitmap.Path(), platform::JoinPath(missing, u"Zolen_Mas.bmp"));
}

}  // namespace
