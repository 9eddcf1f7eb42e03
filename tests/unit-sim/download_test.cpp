// Download: the scrambled configuration image, the main blocks, the EEPROM
// block and the reset into off-line mode.
#include "tests/unit-sim/unit_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/config_image_layout.h"
#include "tools/unit-sim/config_image.h"
#include "tools/unit-sim/wire_bytes.h"

namespace zek::sim::testing {
namespace {

namespace at = zek::testing::layout;

// Words 0x0000, 0x1234 and 0xFFFE each scramble the same image and must unscramble to the same
// fields; status 6 is acceptance. The expected values are those ConfigImage writes, and options
// byte 500 arrives through the option area.
TEST_F(UnitTest, ConfigImageIsUnscrambledWithTheCommandsWord) {
  Bytes options(1024, 0xFF);
  options[500] = 0x42;
  for (uint16_t word : {0x0000, 0x1234, 0xFFFE}) {
    ASSERT_EQ(StatusOf(ConfigCommand(setup_, word, options)), 6) << word;
    const auto& c = unit_.Download().Config();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->settings.flash_kb, 30);
    EXPECT_EQ(c->settings.main_crc, setup_.main_crc);
    EXPECT_EQ(c->chip_name, "BF7412");
    EXPECT_EQ(c->object_file_name, "demo.hex");
    EXPECT_EQ(c->number_limit, -1);
    EXPECT_EQ(c->sn_value, 1000);
    EXPECT_EQ(c->Options()[500], 0x42);
  }
}

struct Corruption {
  const char* name;
  // One low bit is flipped here after sealing.
  size_t offset;  // in the image before scrambling
};

class ConfigCorruptions : public UnitTest, public ::testing::WithParamInterface<Corruption> {};

// The flip comes after the seal, so a check or sum no longer holds, and before scrambling, so the
// offset names the plain layout. No config may be kept.
TEST_P(ConfigCorruptions, AreRefusedAsPacketErrors) {
  Bytes image = ConfigImage(setup_, Bytes(1024, 0xFF));
  image[GetParam().offset] ^= 0x01;
  ScrambleConfigImage(image, 0x0101);
  EXPECT_EQ(StatusOf(Command(0x53, 0x0101, image, setup_)), kStatusPacketError);
  EXPECT_FALSE(unit_.Download().Config());
}

// Two cases hit bytes a check covers (a settings byte, a chip-name byte), one the magic, three a
// check or sum itself.
INSTANTIATE_TEST_SUITE_P(Image, ConfigCorruptions,
                         ::testing::Values(Corruption{"magic", at::kMagic + 1},
                                           Corruption{"settings_under_first_check", at::kCtrlFlags},
                                           Corruption{"first_check", at::kFirstCheck},
                                           Corruption{"first_sum", at::kFirstSum + 1},
                                           Corruption{"chip_name_under_second_check", at::kChipName + 4},
                                           Corruption{"second_sum", at::kSecondSum}),
                         [](const auto& info) { return std::string(info.param.name); });

// Images whose checks and sums hold, but that a station building them
// right never sends.
struct Inconsistency {
  const char* name;
  // Edits the plain image before it is sealed again.
  void (*change)(Bytes& image);
};
void PrintTo(const Inconsistency& c, std::ostream* os) { *os << c.name; }

class ConfigInconsistencies : public UnitTest, public ::testing::WithParamInterface<Inconsistency> {};

TEST_P(ConfigInconsistencies, AreRefusedAsPacketErrors) {
  // Options i * 3 + 1 make neighbouring bytes differ, so a one-byte change is not hidden by equal
  // neighbours.
  Bytes options(1024, 0);
  for (size_t i = 0; i < options.size(); ++i) options[i] = static_cast<uint8_t>(i * 3 + 1);
  Bytes image = ConfigImage(setup_, options);
  GetParam().change(image);
  // Resealed, every check and sum holds, so the refusal must come from the unit's consistency
  // rules.
  SealConfigImage(image);
  ScrambleConfigImage(image, 0x0101);
  EXPECT_EQ(StatusOf(Command(0x53, 0x0101, image, setup_)), kStatusPacketError);
  EXPECT_FALSE(unit_.Download().Config());
  // The same image as the station builds it is taken.
  EXPECT_EQ(StatusOf(ConfigCommand(setup_, 0x0101, options)), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Image, ConfigInconsistencies,
    ::testing::Values(Inconsistency{"bytes_82_83_not_zero", [](Bytes& im) { im[at::kZeroWord + 1] = 1; }},
                      Inconsistency{"option_copy_differs_first", [](Bytes& im) { im[at::kOptionCopy] ^= 0x10; }},
                      Inconsistency{"option_copy_differs_last",
                                    [](Bytes& im) { im[at::kOptionCopy + at::kOptionCopySize - 1] ^= 0x10; }},
                      Inconsistency{"option_image_differs", [](Bytes& im) { im[at::kOptions + 100] ^= 0x10; }},
                      Inconsistency{"settings_class_differs", [](Bytes& im) { im[at::kChipClassCode] ^= 0x01; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unscrambling with word 2 uses another key than word 1 did, so the image's checks fail.
TEST_F(UnitTest, ConfigScrambledWithAnotherWordIsRefused) {
  Bytes image = ConfigImage(setup_, Bytes(1024, 0xFF));
  ScrambleConfigImage(image, 0x0001);
  EXPECT_EQ(StatusOf(Command(0x53, 0x0002, image, setup_)), kStatusPacketError);
}

struct BlockCountCase {
  uint16_t flash_kb;
  // Expected 4 KiB blocks for the flash size, rounded up, and never fewer than one.
  int blocks;
};

class DownloadBlocks : public UnitTest, public ::testing::WithParamInterface<BlockCountCase> {};

TEST_P(DownloadBlocks, CompleteOnlyAfterEveryBlock) {
  setup_.flash_kb = GetParam().flash_kb;
  ASSERT_EQ(StatusOf(ConfigCommand(setup_, 7, Bytes(1024, 0xFF))), 6);
  for (int b = 0; b < GetParam().blocks; ++b) {
    EXPECT_FALSE(unit_.Download().Complete());
    // Block indexes are in KiB, so block b goes to index b * 4.
    ASSERT_EQ(StatusOf(Command(0x55, static_cast<uint16_t>(b * 4), Block(static_cast<uint16_t>(b * 4)), setup_)), 6);
  }
  EXPECT_TRUE(unit_.Download().Complete());
  EXPECT_TRUE(std::equal(main_.begin(), main_.begin() + setup_.flash_kb * 1024, unit_.Download().Main().begin()));
}

// 96 KiB takes 24 blocks, 30 KiB 8 (the last covers 28 to 31 KiB), 4 KiB one, and 0 KiB still one.
INSTANTIATE_TEST_SUITE_P(Sizes, DownloadBlocks,
                         ::testing::Values(BlockCountCase{96, 24}, BlockCountCase{30, 8}, BlockCountCase{4, 1},
                                           BlockCountCase{0, 1}),
                         [](const auto& info) { return "Flash" + std::to_string(info.param.flash_kb) + "KiB"; });

TEST_F(UnitTest, BlocksBeforeAConfigImageAreRefused) {
  EXPECT_EQ(StatusOf(Command(0x55, 0, Block(0), setup_)), kStatusPacketError);
  // Neither a main block (0x55) nor the EEPROM block (0x5A) is taken before a config image.
  EXPECT_EQ(StatusOf(Command(0x5A, 0, eep_, setup_)), kStatusPacketError);
}

// The station sends blocks 0, 4, 8, ... below the chip's flash size.
TEST_F(UnitTest, BlocksOffTheStationsGridOrPastTheChipAreRefused) {
  setup_.flash_kb = 96;
  ASSERT_EQ(StatusOf(ConfigCommand(setup_, 7, Bytes(1024, 0xFF))), 6);
  // 2, 1 and 95 are off the grid of fours; 96 and 100 reach past a 96 KiB chip. 92 is the last
  // block taken.
  for (uint16_t index : {2, 1, 95, 96, 100})
    EXPECT_EQ(StatusOf(Command(0x55, index, Block(0), setup_)), kStatusPacketError) << index;
  for (uint16_t index : {0, 4, 92}) EXPECT_EQ(StatusOf(Command(0x55, index, Block(index), setup_)), 6) << index;
}

TEST_F(UnitTest, BlockPastTheImageCapacityIsAFlashError) {
  ASSERT_EQ(StatusOf(ConfigCommand(setup_, 7, Bytes(1024, 0xFF))), 6);
  // 2048 is on the grid of fours, yet the status expected is the flash error, not the packet error
  // of the chip-size cases.
  EXPECT_EQ(StatusOf(Command(0x55, 2048, Block(0), setup_)), kStatusFlashError);
}

TEST_F(UnitTest, ResetIsUnansweredAndOnly8AGoesOffLine) {
  Download(unit_, setup_, main_);
  EXPECT_TRUE(unit_.Offline());
  EXPECT_FALSE(unit_.HasOutput());
  SimUnit other;
  // A fresh unit given reset code 0x86 also answers nothing but stays on-line, so only 0x8A takes
  // it off-line.
  EXPECT_TRUE(Exchange(other, ResetCommand(0x86)).empty());
  EXPECT_FALSE(other.Offline());
}

TEST_F(UnitTest, ResetWithoutItsLettersIsAPacketError) {
  Bytes bad = ResetCommand(0x8A);
  bad[3] = 'X';
  EXPECT_EQ(StatusOf(bad), kStatusPacketError);
  EXPECT_FALSE(unit_.Offline());
}

TEST_F(UnitTest, ANewDownloadForgetsTheOldImage) {
  Download(unit_, setup_, main_);
  ASSERT_TRUE(unit_.Download().Complete());
  // The new config drops the finished download: not complete, not off-line, main byte 1 back to
  // 0xFF.
  ASSERT_EQ(StatusOf(ConfigCommand(setup_, 9, Bytes(1024, 0xFF))), 6);
  EXPECT_FALSE(unit_.Download().Complete());
  EXPECT_FALSE(unit_.Offline());
  EXPECT_EQ(unit_.Download().Main()[1], 0xFF);
}

}  // namespace
}  // namespace zek::sim::testing
