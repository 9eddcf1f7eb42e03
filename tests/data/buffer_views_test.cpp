// Grid row counts, the erased-bytes test, the overlap of two object files
// and the raw data file reader.

#include "station/data/buffer_views.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "station/data/errors.h"
#include "station/data/file_overlap.h"
#include "station/data/raw_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/case_names.h"

namespace zek::testing {
namespace {

// The limits given to the grid and erased-byte functions: main image and EEP buffer sizes in
// bytes.
constexpr size_t kMain = 0x200000;
constexpr size_t kEep = 0x8000;

TEST(GridRowsTest, MainRangeTakesPartialRowsAndStopsAtTheBuffer) {
  // Rows hold 16 bytes: 0 to 0x7FFF is 0x8000 bytes, which gives 2048 rows. A range that ends
  // inside a row still counts that row, so 0 to 8 gives 1.
  EXPECT_EQ(MainGridRows(0, 0x7FFF, kMain), 2048u);
  EXPECT_EQ(MainGridRows(0, 0x8, kMain), 1u);
  EXPECT_EQ(MainGridRows(0, 0, kMain), 1u);
  EXPECT_EQ(MainGridRows(0x10, 0x20, kMain), 2u);
  // The whole 0x200000-byte image is 0x200000 / 16 = 131072 rows.
  EXPECT_EQ(MainGridRows(0, 0x1FFFFF, kMain), 131072u);
  // A range past the image shows only what the image holds.
  EXPECT_EQ(MainGridRows(0, 0x3FFFFF, kMain), 131072u);
  // Only 0x1FFFF8 to 0x1FFFFF lies inside the image, so the range clips to its last row.
  EXPECT_EQ(MainGridRows(0x1FFFF8, 0x20000F, kMain), 1u);
  EXPECT_EQ(MainGridRows(0x200000, 0x2FFFFF, kMain), 0u);
  // Flash size 0: end one below start.
  EXPECT_EQ(MainGridRows(0, 0xFFFFFFFF, kMain), 0u);
  // An end below the start yields no rows rather than wrapping.
  EXPECT_EQ(MainGridRows(5, 4, kMain), 0u);
}

TEST(GridRowsTest, EepAreasRoundDownAndStopAtTheBuffer) {
  // The EEP and info sizes are added and divided by 16: 2048 + 256 = 2304 gives 144, and 20 gives
  // 1.
  EXPECT_EQ(EepGridRows(2048, 256, kEep), 144u);
  EXPECT_EQ(EepGridRows(1024, 0, kEep), 64u);
  EXPECT_EQ(EepGridRows(20, 0, kEep), 1u);
  EXPECT_EQ(EepGridRows(0, 0, kEep), 0u);
  // 0xFFFF + 0xFFFF = 131070 bytes would be 8191 rows, but the 0x8000-byte buffer caps it at 2048.
  EXPECT_EQ(EepGridRows(0xFFFF, 0xFFFF, kEep), 2048u);
}

// 0xFF is the erased value here, and a single other byte in the range makes the result true.
TEST(HoldsNonErasedTest, LooksOnlyAtTheRangeInsideTheBuffer) {
  std::vector<uint8_t> image(64, 0xFF);
  EXPECT_FALSE(HoldsNonErased(image, 0, 64));
  image[40] = 0x00;
  EXPECT_TRUE(HoldsNonErased(image, 0, 64));
  // The range 0 to 40 excludes index 40, so the changed byte is missed.
  EXPECT_FALSE(HoldsNonErased(image, 0, 40));
  EXPECT_TRUE(HoldsNonErased(image, 40, 1));
  // The range is clipped to the buffer: 41 to 63 are all 0xFF.
  EXPECT_FALSE(HoldsNonErased(image, 41, 1000));
  EXPECT_FALSE(HoldsNonErased(image, 64, 10));
  EXPECT_FALSE(HoldsNonErased(image, 0, 0));
}

// Start and end of the first and second file's ranges, with the class the pair must get.
struct OverlapCase {
  uint32_t s1, e1, s2, e2;
  FileOverlap expected;
};

class FileOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(FileOverlapTest, FirstMatchingTestDecides) {
  const OverlapCase c = GetParam();
  EXPECT_EQ(ClassifyFileOverlap(c.s1, c.e1, c.s2, c.e2), c.expected);
}

// Rows cover crossing in both orders, disjoint in both orders, containment either way, equal
// ranges and ranges touching at one end. The name generator joins the four bounds in hex, so a
// failure shows which ranges it was given.
INSTANTIATE_TEST_SUITE_P(Table, FileOverlapTest,
                         ::testing::Values(OverlapCase{0x0000, 0x0FFF, 0x0800, 0x17FF, FileOverlap::Cross},
                                           OverlapCase{0x0800, 0x17FF, 0x0000, 0x0FFF, FileOverlap::Cross},
                                           OverlapCase{0x0000, 0x0FFF, 0x1000, 0x1FFF, FileOverlap::None},
                                           OverlapCase{0x1000, 0x1FFF, 0x0000, 0x0FFF, FileOverlap::None},
                                           OverlapCase{0x0000, 0x1FFF, 0x0100, 0x01FF, FileOverlap::File1HoldsFile2},
                                           OverlapCase{0x0100, 0x01FF, 0x0000, 0x1FFF, FileOverlap::File2HoldsFile1},
                                           // Equal ranges: the first test wins.
                                           OverlapCase{0x0000, 0x0FFF, 0x0000, 0x0FFF, FileOverlap::File1HoldsFile2},
                                           // Touching at one end counts as neither inside nor crossing.
                                           OverlapCase{0x0000, 0x1000, 0x1000, 0x1FFF, FileOverlap::None}),
                         [](const auto& info) { return ::zek::testing::Hex(info.param.s1) + "_" + ::zek::testing::Hex(info.param.e1) + "_and_" + ::zek::testing::Hex(info.param.s2) + "_" + ::zek::testing::Hex(info.param.e2); });

TEST(ReadRawFileTest, StoresWhatFitsAndTellsWhetherMoreFollows) {
  TempDir dir;
  // 0xEE prefill marks bytes the reader did not write.
  std::vector<uint8_t> dest(8, 0xEE);
  RawFileRead exact = ReadRawFile(dir.Write("exact", std::vector<uint8_t>(8, 0x11)), dest);
  EXPECT_EQ(exact.Stored, 8u);
  EXPECT_FALSE(exact.Longer);

  dest.assign(8, 0xEE);
  // A nine-byte file into eight bytes stores the first eight and reports that more follows.
  RawFileRead longer = ReadRawFile(dir.Write("longer", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}), dest);
  EXPECT_EQ(longer.Stored, 8u);
  EXPECT_TRUE(longer.Longer);
  EXPECT_EQ(dest, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  dest.assign(8, 0xEE);
  // A short file fills only its own length, and the rest of dest keeps its old bytes.
  RawFileRead shorter = ReadRawFile(dir.Write("short", std::vector<uint8_t>{1, 2}), dest);
  EXPECT_EQ(shorter.Stored, 2u);
  EXPECT_FALSE(shorter.Longer);
  EXPECT_EQ(dest, (std::vector<uint8_t>{1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

  // An empty destination stores nothing, and any non-empty file then counts as longer.
  RawFileRead none = ReadRawFile(dir.Write("any", std::vector<uint8_t>{7}), std::span<uint8_t>());
  EXPECT_EQ(none.Stored, 0u);
  EXPECT_TRUE(none.Longer);
}

TEST(ReadRawFileTest, MissingFileOrFolderRaisesFileError) {
  TempDir dir;
  std::vector<uint8_t> dest(4, 0xEE);
  try {
    // A missing file must raise FileError carrying ENOENT, not return an empty read.
    ReadRawFile(dir.File("missing"), dest);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.ErrorNumber(), ENOENT);
  }
  // An empty name gives the temporary folder's own path, which also raises. Neither failure writes
  // into dest.
  EXPECT_THROW(ReadRawFile(dir.File(""), dest), FileError);
  EXPECT_EQ(dest, std::vector<uint8_t>(4, 0xEE));
}

}  // namespace
}  // namespace zek::testing
