#include "station/data/project_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "station/data/chip_memory_map.h"
#include "station/data/chip_table.h"
#include "station/data/errors.h"
#include "station/data/image_sums.h"
#include "station/data/info_lines.h"
#include "station/data/programmer_models.h"
#include "station/link/project_file_save.h"
#include "tests/data/project_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/config_image_layout.h"
#include "tests/support/project_file_layout.h"

namespace zek {
namespace {

using testing::BuildProject;
using testing::Pattern;
using testing::ProjectBytes;
using testing::ProjectFields;
namespace layout = testing::layout;
namespace file_at = testing::project_layout;

constexpr const char* kSuccess = "Project File Open Success!";
constexpr const char* kNotKelpra = "Not Valid Kelpra Project File!";
constexpr const char* kCorrupted = "Project File Data Has Been Corrupted!";

std::string Line(const std::string& message) { return "> 10:15:02 " + message; }

class ProjectFile : public testing::ProjectFixture {};

// --- A file put together byte by byte reads back into every field --------

struct HandBuiltCase {
  const char* name;
  friend void PrintTo(const HandBuiltCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(ProjectFields&)> edit;
  std::string chip_name, object_name;  // as read back, UTF-8
  uint32_t eep_end;
};

class HandBuiltFile : public testing::ProjectFixture, public ::testing::WithParamInterface<HandBuiltCase> {};

TEST_P(HandBuiltFile, ReadsBackIntoEveryField) {
  const HandBuiltCase& c = GetParam();
  ProjectFields s;
  c.edit(s);
  const int32_t number_limit = st.Settings.NumberLimit;
  const testing::BuiltProject built = BuildProject(s);
  ASSERT_EQ(Read(built.bytes), kProjectOk);

  EXPECT_EQ(st.FamilyCode, 80);
  EXPECT_EQ(st.ProjectModelName, s.model_name);
  EXPECT_EQ(st.ChipName, c.chip_name);
  EXPECT_EQ(st.ObjectFileName, c.object_name);
  EXPECT_EQ(st.MainAcc32, 0x00123456);
  EXPECT_EQ(st.FileAcc32, 0x00654321);
  EXPECT_EQ(st.ParsedByteSum, 0x00ABCDEF);
  EXPECT_EQ(st.Settings.NumberLimit, number_limit);  // the configuration area carries it
  EXPECT_EQ(st.File1Start, 0x100u);
  EXPECT_EQ(st.File1End, 0x3FFu);
  EXPECT_EQ(st.Settings.SNGain, 3);
  EXPECT_EQ(st.ChipFlashSizeKB, s.chip_flash_kb);
  EXPECT_EQ(st.FlashSizeKB, s.flash_bytes / 1024);
  EXPECT_EQ(st.EepSize, s.eep_size);
  EXPECT_EQ(st.InfoSize, 256);
  EXPECT_EQ(st.ChipStartAddress, s.chip_start);
  EXPECT_EQ(st.ChipEndAddress, s.chip_start + s.flash_bytes - 1);
  EXPECT_EQ(st.EepStartAddress, s.eep_start);
  EXPECT_EQ(st.EepEndAddress, c.eep_end);
  EXPECT_EQ(st.InfoStartAddress, 0x40000800u);
  EXPECT_EQ(st.InfoEndAddress, 0x400008FFu);
  EXPECT_EQ(st.ProjectSpareByte, 0x5C);
  EXPECT_EQ((testing::CarriedSums{st.MainAcc16, st.MainCrc16, st.EepAcc16, st.EepCrc16}), testing::SectionSums(s));
  EXPECT_EQ(ProjectBytes(st.ChipConfigBlock.begin(), st.ChipConfigBlock.end()), built.config_area);
  for (size_t i = 0; i < s.flash_bytes; ++i) ASSERT_EQ(st.MainBuffer[i], Pattern(s.main_seed, i)) << i;
  for (size_t i = 0; i < s.eep_size; ++i) ASSERT_EQ(st.EepBuffer[i], Pattern(s.eep_seed, i)) << i;
  EXPECT_TRUE(MainErasedFrom(s.flash_bytes));
  EXPECT_TRUE(EepErasedFrom(s.eep_size));
  EXPECT_EQ(st.FileLoaded, 1);
  EXPECT_EQ(LastLine(), Line(kSuccess));
  ASSERT_EQ(fs.boxes.shown.size(), 1u);
  EXPECT_EQ(fs.boxes.shown[0].kind, "plain");
  EXPECT_EQ(fs.boxes.shown[0].text, kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, HandBuiltFile,
    ::testing::Values(
        HandBuiltCase{"OneKiBAndSixteenEepromBytes", [](ProjectFields&) {}, "BF7106AM28", "app.hex", 0x4000000F},
        HandBuiltCase{"KeysChangeInsideBothSections",
                      [](ProjectFields& s) {
                        s.flash_bytes = 3072;
                        s.chip_flash_kb = 3;
                        s.eep_size = 1500;
                      },
                      "BF7106AM28", "app.hex", 0x40000000 + 1499},
        // A size of 0 gives the empty range, one below its start.
        HandBuiltCase{"NoFlashAndNoEeprom",
                      [](ProjectFields& s) {
                        s.flash_bytes = 0;
                        s.chip_flash_kb = 0;
                        s.eep_size = 0;
                      },
                      "BF7106AM28", "app.hex", 0x3FFFFFFF},
        HandBuiltCase{"AbsentEepromStaysAbsent",
                      [](ProjectFields& s) {
                        s.eep_start = 0xFFFFFFFF;
                        s.eep_size = 0;
                      },
                      "BF7106AM28", "app.hex", 0xFFFFFFFF},
        HandBuiltCase{"NamesInCodePage936",
                      [](ProjectFields& s) {
                        s.chip_name = "\xD0\xBE\xC6\xAC";
                        s.object_name = "\xB9\xCC\xBC\xFE.hex";
                      },
                      "\xE8\x8A\xAF\xE7\x89\x87", "\xE5\x9B\xBA\xE4\xBB\xB6.hex", 0x4000000F},
        HandBuiltCase{"NamesFillingTheirFields",
                      [](ProjectFields& s) {
                        s.chip_name = std::string(20, 'C');
                        s.object_name = std::string(48, 'o');
                      },
                      std::string(20, 'C'), std::string(48, 'o'), 0x4000000F}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failure codes -------------------------------------------------------

// Everything a read may change: header values, the configuration block,
// the images and the loaded flag.
struct ReadTargets {
  decltype(testing::HeaderFields(std::declval<const StationState&>())) header;
  uint8_t file_loaded;
  ProjectBytes config, main, eep;
  explicit ReadTargets(const StationState& st)
      : header(testing::HeaderFields(st)),
        file_loaded(st.FileLoaded),
        config(st.ChipConfigBlock.begin(), st.ChipConfigBlock.end()),
        main(st.MainBuffer.begin(), st.MainBuffer.end()),
        eep(st.EepBuffer.begin(), st.EepBuffer.end()) {}
  friend bool operator==(const ReadTargets&, const ReadTargets&) = default;
};

// Swaps two stored bytes that differ; the file's byte sum stays right.
void SwapStoredBytes(ProjectBytes& file, size_t at) {
  while (file.at(at) == file.at(at + 1)) ++at;
  std::swap(file[at], file[at + 1]);
}

struct FailureCase {
  const char* name;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(ProjectFields&)> edit;
  std::function<void(testing::BuiltProject&)> damage;  // may be null
  uint8_t result;
  const char* message;
};

class FailedRead : public testing::ProjectFixture, public ::testing::WithParamInterface<FailureCase> {
 protected:
  ProjectBytes Damaged() {
    const FailureCase& c = GetParam();
    ProjectFields s;
    c.edit(s);
    testing::BuiltProject built = BuildProject(s);
    if (c.damage) c.damage(built);
    return built.bytes;
  }
};

// Neither on a fresh station nor after a good project does a failed read
// change anything: nothing of the damaged file can reach a unit.
TEST_P(FailedRead, ReportsItsCodeAndChangesNothing) {
  const FailureCase& c = GetParam();
  const ProjectBytes damaged = Damaged();
  const ReadTargets fresh(st);
  EXPECT_EQ(Read(damaged), c.result);
  EXPECT_TRUE(ReadTargets(st) == fresh);
  EXPECT_EQ(st.FileLoaded, 0);
  EXPECT_EQ(LastLine(), Line(c.message));
  ASSERT_EQ(fs.boxes.shown.size(), 1u);
  EXPECT_EQ(fs.boxes.shown[0].text, c.message);

  ProjectFields good;
  good.chip_name = "GOOD-CHIP";
  good.main_seed = 0x17;
  good.eep_seed = 0x29;
  ASSERT_EQ(Read(BuildProject(good).bytes), kProjectOk);
  const ReadTargets loaded(st);
  EXPECT_EQ(Read(damaged), c.result);
  EXPECT_TRUE(ReadTargets(st) == loaded);
  EXPECT_EQ(st.ChipName, "GOOD-CHIP");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FailedRead,
    ::testing::Values(
        FailureCase{"NotAProjectFile", [](ProjectFields& s) { s.magic = "Kelprb"; }, nullptr, 5, kNotKelpra},
        // With the section left out, the next tags stand where the reader
        // goes on, so only the bad one fails.
        FailureCase{"BadCfgTag",
                    [](ProjectFields& s) {
                      s.cfg_tag = "CFX";
                      s.with_config_area = false;
                    },
                    nullptr, 10, kCorrupted},
        FailureCase{"BadMfmTag",
                    [](ProjectFields& s) {
                      s.mfm_tag = "MFN";
                      s.with_main_section = false;
                    },
                    nullptr, 13, kCorrupted},
        FailureCase{"BadEepTag", [](ProjectFields& s) { s.eep_tag = "EEQ"; }, nullptr, 15, kCorrupted},
        // The reader does not skip a bad tag's section, so the later tags
        // are read from its bytes: the last one to fail gives the code.
        FailureCase{"BadCfgTagBeforeItsArea", [](ProjectFields& s) { s.cfg_tag = "cfg"; }, nullptr, 15, kCorrupted},
        // The EEP tag is then read past the end.
        FailureCase{"CutInsideTheMainSection", [](ProjectFields& s) { s.flash_bytes = s.chip_flash_kb * 2048u; },
                    [](testing::BuiltProject& b) { b.bytes.resize(b.main_at + 1500); }, 15, kCorrupted},
        FailureCase{"SumWrong", [](ProjectFields& s) { s.sum_offset = 1; }, nullptr, 16, kCorrupted},
        FailureCase{"OneFlippedMainByte", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { b.bytes[b.main_at + 100] ^= 0x10; }, 16, kCorrupted},
        // Damage that keeps the byte sum: the images' own sums show it.
        FailureCase{"SwappedMainBytes", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.main_at + 200); }, 16, kCorrupted},
        FailureCase{"FlipsThatCancelInTheMainSection", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) {
                      size_t up = b.main_at + 1, down = up + 1;
                      while (b.bytes[up] & 1) ++up;
                      while (!(b.bytes[down] & 1) || down == up) ++down;
                      b.bytes[up] |= 1;
                      b.bytes[down] &= 0xFE;
                    },
                    16, kCorrupted},
        // Well-formed files whose carried sums do not fit their images.
        FailureCase{"HeaderSumsOfOtherImages", [](ProjectFields& s) { s.header_sums = testing::CarriedSums{1, 2, 3, 4}; },
                    nullptr, 16, kCorrupted},
        FailureCase{"ConfigSumsOfOtherImages",
                    [](ProjectFields& s) {
                      testing::CarriedSums sums = testing::SectionSums(s);
                      ++sums.eep_crc16;
                      s.config_sums = sums;
                    },
                    nullptr, 16, kCorrupted},
        // Chip sizes other than the sections': a unit would be sent blocks
        // the file does not hold.
        FailureCase{"ChipFlashSizeOtherThanTheSection", [](ProjectFields& s) { s.chip_flash_kb = 2; }, nullptr, 16,
                    kCorrupted},
        FailureCase{"ConfigFlashSizeOtherThanTheSection", [](ProjectFields& s) { s.config_flash_kb = 2; }, nullptr,
                    16, kCorrupted},
        FailureCase{"ConfigEepSizeOtherThanTheSection", [](ProjectFields& s) { s.config_eep_size = 32; }, nullptr,
                    16, kCorrupted},
        // Damage in the configuration area that keeps the byte sum: its own
        // check words show it (ChipOutTime and SNAddress here).
        FailureCase{"TwoSwappedPairsInTheSettings", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) {
                      SwapStoredBytes(b.bytes, b.config_at + layout::kChipOutTime);
                      SwapStoredBytes(b.bytes, b.config_at + layout::kSnAddress + 1);
                    },
                    16, kCorrupted},
        FailureCase{"SwappedCheckWords", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.config_at + layout::kFirstCheck); }, 16,
                    kCorrupted},
        FailureCase{"SwappedNameInTheImage", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.config_at + layout::kChipName + 1); }, 16,
                    kCorrupted},
        // The option bytes a load takes lie past the checked part; the
        // checked part holds their first 188 bytes again.
        FailureCase{"SwappedTakenOptionBytes", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.config_at + layout::kOptions + 88); }, 16,
                    kCorrupted},
        FailureCase{"ConfigAreaWithoutCheckWords", [](ProjectFields& s) { s.config_as_built = false; }, nullptr, 16,
                    kCorrupted},
        // Header fields the image repeats, swapped in the header alone.
        FailureCase{"SwappedChipNameInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kChipNameAt); }, 16, kCorrupted},
        FailureCase{"SwappedObjectNameInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kObjectNameAt); }, 16, kCorrupted},
        // One byte more in the header than the image holds, where a whole
        // character would have fitted: the header's name was lengthened.
        FailureCase{"ChipNameOneByteLongerInTheHeader",
                    [](ProjectFields& s) {
                      s.chip_name = "BF7106AM28-TBBX<";
                      s.image_chip_name = "BF7106AM28-TBBX";
                    },
                    nullptr, 16, kCorrupted},
        FailureCase{"ObjectNameOneByteLongerInTheHeader",
                    [](ProjectFields& s) {
                      s.object_name = std::string(47, 'o') + "x";
                      s.image_object_name = std::string(47, 'o');
                    },
                    nullptr, 16, kCorrupted},
        // A lead byte the header's name gained where the image stopped
        // short of a whole character: the header kept no character there.
        FailureCase{"ChipNameWithALoneLeadByteInTheHeader",
                    [](ProjectFields& s) {
                      s.chip_name = "BF7106AM28-TBBX\xB0";
                      s.image_chip_name = "BF7106AM28-TBBX";
                    },
                    nullptr, 16, kCorrupted},
        FailureCase{"ChipNameWithALeadByteAndNoTrailByteInTheHeader",
                    [](ProjectFields& s) {
                      s.chip_name = "BF7106AM28-TBBX\xB0" "0";
                      s.image_chip_name = "BF7106AM28-TBBX";
                    },
                    nullptr, 16, kCorrupted},
        FailureCase{"EmptyChipNameInTheHeaderOnly", [](ProjectFields& s) { s.chip_name = ""; s.image_chip_name = "A"; },
                    nullptr, 16, kCorrupted},
        FailureCase{"SwappedSNGainInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kSnGainAt); }, 16, kCorrupted},
        FailureCase{"SwappedInfoSizeInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kInfoSizeAt); }, 16, kCorrupted},
        FailureCase{"SwappedChipStartInTheHeader", [](ProjectFields& s) { s.chip_start = 0x12300; },
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kChipStartAt); }, 16, kCorrupted},
        FailureCase{"SwappedEepStartInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kEepStartAt); }, 16, kCorrupted},
        FailureCase{"SwappedInfoStartInTheHeader", [](ProjectFields&) {},
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, file_at::kInfoStartAt); }, 16, kCorrupted},
        FailureCase{"SwappedChipStartBeforeTheMainSection", [](ProjectFields& s) { s.chip_start = 0x12300; },
                    [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.main_at - 4); }, 16, kCorrupted}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller of the run learns why it downloads nothing, and only that.
TEST_F(ProjectFile, CommandLineLoadsShowNoBoxesButLogTheResultAndTellFailures) {
  st.CmdLineProject = 1;
  std::ostringstream told;
  StreamCaller caller(told);
  st.Views.Caller = &caller;
  ProjectFields good;
  ProjectFields foreign;
  foreign.magic = "KELPRA";
  ProjectFields bad_tag;
  bad_tag.eep_tag = "EEQ";
  EXPECT_EQ(Read(BuildProject(good).bytes), kProjectOk);
  EXPECT_EQ(LastLine(), Line(kSuccess));
  EXPECT_EQ(Read(BuildProject(foreign).bytes), kProjectNotKelpra);
  EXPECT_EQ(LastLine(), Line(kNotKelpra));
  EXPECT_EQ(Read(BuildProject(bad_tag).bytes), kProjectBadEepTag);
  EXPECT_TRUE(fs.boxes.shown.empty());
  EXPECT_EQ(told.str(), std::string(kNotKelpra) + "\n" + kCorrupted + "\n");
}

// --- File errors ---------------------------------------------------------

struct FileErrorCase {
  const char* name;
  friend void PrintTo(const FileErrorCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(StationState&, const testing::TempDir&)> act;
  const char* text;
};

class ProjectFileErrors : public testing::ProjectFixture, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(ProjectFileErrors, RaiseTheRuntimesFileError) {
  const FileErrorCase& c = GetParam();
  try {
    c.act(st, dir);
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), c.text);
  }
  EXPECT_EQ(st.FileLoaded, 0);
  EXPECT_TRUE(fs.boxes.shown.empty());
  EXPECT_TRUE(fs.memo.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFileErrors,
    ::testing::Values(
        FileErrorCase{"ReadMissingFile",
                      [](StationState& st, const testing::TempDir& d) { ReadProjectFile(st, d.File("none.RQT")); },
                      "File not found"},
        FileErrorCase{"ReadFolder",
                      [](StationState& st, const testing::TempDir& d) { ReadProjectFile(st, d.File("")); },
                      "Invalid file name"},
        FileErrorCase{"SaveIntoMissingFolder",
                      [](StationState& st, const testing::TempDir& d) {
                        SaveProjectFile(st, d.File("no/such.RQT"), 80);
                      },
                      "File not found"},
        FileErrorCase{"SaveOnAFullDisk",
                      [](StationState& st, const testing::TempDir&) {
                        st.FlashSizeKB = 128;  // more than one buffer's worth
                        SaveProjectFile(st, "/dev/full", 80);
                      },
                      "Disk full"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What the writer puts in the file --------------------------------------

TEST_F(ProjectFile, WriterDrawsTheTableAndKeysAndReportsTheFile) {
  StationState fresh;
  fresh.Views.Boxes = &fs.boxes;
  fresh.SharedInfoMemo = &fs.memo;
  fresh.TimeSource = &fs.clock;
  fresh.FlashSizeKB = 1;
  for (size_t i = 0; i < 2048; ++i) fresh.PortPacketBuf[0][8 + i] = Pattern(0x77, i);
  const std::string path = dir.File("new.RQT");
  SaveProjectFile(fresh, path, 3);
  const ProjectBytes file = testing::TempDir::Read(path);

  RandomGenerator draws;
  for (size_t i = 0; i < 2049; ++i) ASSERT_EQ(file[file_at::kTableAt + i], draws.Below(255)) << i;
  draws.Below(255);  // drawn, not stored
  const uint8_t c = static_cast<uint8_t>(draws.Below(255));
  EXPECT_EQ(file[file_at::kConfigKeyAt], c);
  for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(file[file_at::kConfigAt + i] ^ file[file_at::kTableAt + i] ^ c, Pattern(0x77, i)) << i;
  EXPECT_EQ(file[file_at::kMainKeyAt], draws.Below(255));  // the main section's first key
  EXPECT_EQ(file[7], 3);
  std::string model;
  for (size_t i = 8; i < 24 && file[i] != 0; ++i) model.push_back(static_cast<char>(file[i] ^ 0x3D));
  EXPECT_EQ(model, "Dorvik100");

  const std::string message = "Created Project File : " + path;
  ASSERT_EQ(fs.boxes.shown.size(), 1u);
  EXPECT_EQ(fs.boxes.shown[0].kind, "plain");
  EXPECT_EQ(fs.boxes.shown[0].text, message);
  EXPECT_EQ(LastLine(), Line(message));
}

// Every header field where the tests' own file puts it, the gaps zero.
TEST_F(ProjectFile, WriterLaysOutTheHeaderAsTheTestsOwnFile) {
  ProjectFields s;
  s.header_sums = testing::CarriedSums{0x1A2B, 0x3C4D, 0x5E6F, 0x7081};
  st.ChipName = s.chip_name;
  st.ObjectFileName = s.object_name;
  st.MainAcc32 = static_cast<int32_t>(s.main_acc32);
  st.FileAcc32 = static_cast<int32_t>(s.file_acc32);
  st.ParsedByteSum = static_cast<int32_t>(s.parsed_byte_sum);
  st.Settings.NumberLimit = static_cast<int32_t>(s.number_limit);
  st.File1Start = s.file1_start;
  st.File1End = s.file1_end;
  st.Settings.SNGain = s.sn_gain;
  st.ChipFlashSizeKB = s.chip_flash_kb;
  st.FlashSizeKB = static_cast<uint16_t>(s.flash_bytes / 1024);
  st.EepSize = s.eep_size;
  st.InfoSize = s.info_size;
  st.ChipStartAddress = s.chip_start;
  st.EepStartAddress = s.eep_start;
  st.InfoStartAddress = s.info_start;
  st.ProjectSpareByte = s.spare;
  st.MainAcc16 = s.header_sums->main_acc16;
  st.MainCrc16 = s.header_sums->main_crc16;
  st.EepAcc16 = s.header_sums->eep_acc16;
  st.EepCrc16 = s.header_sums->eep_crc16;
  const std::string path = dir.File("header.RQT");
  SaveProjectFile(st, path, s.model);
  const ProjectBytes file = testing::TempDir::Read(path);
  const ProjectBytes expected = BuildProject(s).bytes;
  ASSERT_GE(file.size(), file_at::kTableAt);
  for (size_t i = 0; i < file_at::kTableAt; ++i) EXPECT_EQ(file[i], expected[i]) << "header byte " << i;
}

// --- Write, then read into a fresh station ---------------------------------

struct RoundTripCase {
  const char* name;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
  uint16_t flash_kb;
  uint16_t eep_size;
  std::string chip_name;
  std::string read_back_name;
};

class RoundTrip : public testing::ProjectFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten) {
  const RoundTripCase& c = GetParam();
  st.FamilyCode = 0x45;
  st.ChipClassCode = 0x80;
  st.ChipIndex = 2;
  st.ChipFlashSizeKB = st.FlashSizeKB = c.flash_kb;
  st.EepSize = c.eep_size;
  st.InfoSize = 512;
  st.PageSize = 256;
  st.ChipStartAddress = 0;
  st.EepStartAddress = 0;
  st.InfoStartAddress = c.flash_kb * 1024u + 1024;
  st.ChipName = c.chip_name;
  st.ObjectFileName = "\xE5\x9B\xBA\xE4\xBB\xB6.hex";
  st.MainAcc32 = -5;
  st.ProjectSpareByte = 0x42;
  st.Settings.CtrlFlags2 = 0xF4;
  st.Settings.CtrlFlags7 = 0x81;
  st.Settings.SclkSetting = 25;
  st.Settings.NumberLimit = -1;
  st.Settings.SNAddress = 0x7FF0;
  st.Settings.SNValue = 123456;
  for (size_t i = 0; i < st.MainBuffer.size(); ++i) st.MainBuffer[i] = Pattern(1, i);
  for (size_t i = 0; i < st.EepBuffer.size(); ++i) st.EepBuffer[i] = Pattern(2, i);
  for (size_t i = 0; i < st.OptionBuffer.size(); ++i) st.OptionBuffer[i] = Pattern(3, i);
  const ImageSums main = SumsOfFirst(st.MainBuffer.span(), c.flash_kb * 1024u);
  st.MainCrc16 = main.Crc16;
  st.MainAcc16 = main.Acc16;
  RefreshEepSums(st);
  const std::string path = dir.File("trip.RQT");
  WriteProjectFile(st, path, kStationModelCode);
  const ProjectBytes file = testing::TempDir::Read(path);

  // Layout: the main section is 1 + F + F/1024 bytes, a key after every
  // block, the last one after the final block; no EEPROM section for E 0.
  const size_t f = c.flash_kb * 1024u;
  const size_t eep_tag_at = file_at::kMainKeyAt + file_at::MainSectionSize(f);
  const size_t eep_section = c.eep_size ? 1 + c.eep_size + c.eep_size / 1024u : 0;
  const size_t sum_at = eep_tag_at + 5 + eep_section;
  ASSERT_EQ(file.size(), sum_at + 4 + 256);
  EXPECT_EQ(file[eep_tag_at + 3], c.eep_size & 0xFF);
  EXPECT_EQ(file[eep_tag_at + 4], c.eep_size >> 8);
  EXPECT_EQ(testing::Get32At(file, sum_at), testing::SumBefore(file, sum_at));
  EXPECT_EQ(testing::DecodeSection(file, file_at::kMainKeyAt, f), ProjectBytes(st.MainBuffer.begin(), st.MainBuffer.begin() + f));
  if (c.eep_size) {
    EXPECT_EQ(testing::DecodeSection(file, eep_tag_at + 5, c.eep_size),
              ProjectBytes(st.EepBuffer.begin(), st.EepBuffer.begin() + c.eep_size));
  }

  testing::FakeStation other;
  StationState& back = other.st;
  ASSERT_EQ(ReadProjectFile(back, path), kProjectOk);
  EXPECT_EQ(back.ProjectModelName, "Dorvik410-ZEK");
  EXPECT_EQ(back.FamilyCode, kStationModelCode);
  EXPECT_EQ(back.ChipName, c.read_back_name);
  EXPECT_EQ(back.ObjectFileName, st.ObjectFileName);
  EXPECT_EQ(back.FlashSizeKB, c.flash_kb);
  EXPECT_EQ(back.EepSize, c.eep_size);
  EXPECT_EQ(back.ChipEndAddress, st.ChipStartAddress + f - 1);
  EXPECT_EQ(back.MainAcc32, -5);
  EXPECT_EQ(std::make_tuple(back.MainAcc16, back.MainCrc16, back.EepAcc16, back.EepCrc16),
            std::make_tuple(st.MainAcc16, st.MainCrc16, st.EepAcc16, st.EepCrc16));
  EXPECT_EQ(back.ProjectSpareByte, 0x42);
  EXPECT_TRUE(std::equal(back.MainBuffer.begin(), back.MainBuffer.begin() + f, st.MainBuffer.begin()));
  EXPECT_TRUE(std::equal(back.EepBuffer.begin(), back.EepBuffer.begin() + c.eep_size, st.EepBuffer.begin()));
  EXPECT_TRUE(std::equal(back.ChipConfigBlock.begin(), back.ChipConfigBlock.end(), st.PortPacketBuf[0].begin() + 8));

  UnpackChipConfig(back);
  EXPECT_EQ(std::make_tuple(back.FamilyCode, back.ChipClassCode, back.ChipIndex, back.PageSize, back.InfoSize),
            std::make_tuple(uint8_t{0x45}, uint8_t{0x80}, uint8_t{2}, uint16_t{256}, uint16_t{512}));
  EXPECT_EQ(back.Settings.CtrlFlags2, 0xF4);
  EXPECT_EQ(back.Settings.CtrlFlags7, 0x81);
  EXPECT_EQ(back.Settings.SclkSetting, 25);
  EXPECT_EQ(back.Settings.NumberLimit, -1);
  EXPECT_EQ(back.Settings.SNAddress, 0x7FF0);
  EXPECT_EQ(back.Settings.SNValue, 123456);
  EXPECT_TRUE(std::equal(back.OptionBuffer.begin(), back.OptionBuffer.begin() + 512, st.OptionBuffer.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Projects, RoundTrip,
    ::testing::Values(RoundTripCase{"NoEeprom", 1, 0, "BF7112A-JCST", "BF7112A-JCST"},
                      RoundTripCase{"SixtyFourKiBFlash", 64, 2048, "BF7106AM28-TBBX", "BF7106AM28-TBBX"},
                      // '=' is the names' key: stored as 0, it ends the text.
                      RoundTripCase{"NameCharacterEqualToItsKey", 1, 16, "AB=CD", "AB"},
                      RoundTripCase{"ChineseNameCutAtWholeCharacters", 2, 16,
                                    "BF7106AM28-" "\xE8\x8A\xAF\xE7\x89\x87\xE8\x8A\xAF\xE7\x89\x87\xE8\x8A\xAF",
                                    "BF7106AM28-" "\xE8\x8A\xAF\xE7\x89\x87\xE8\x8A\xAF\xE7\x89\x87"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Every chip the station offers, saved by the station ----------------------

struct SavedPart {
  int series;
  uint8_t index;
  std::string_view name;
};

std::vector<SavedPart> EveryPart() {
  std::vector<SavedPart> parts;
  for (int series = 0; series < kChipSeriesCount; ++series) {
    const auto names = ChipSeriesParts[series];
    for (size_t i = 0; i < names.size(); ++i) parts.push_back({series, static_cast<uint8_t>(i), names[i]});
  }
  return parts;
}

class SavedByTheStation : public testing::ProjectFixture, public ::testing::WithParamInterface<SavedPart> {};

// The chip as the dialog commits it, an image over its flash and EEPROM,
// option bytes and settings in every byte: the station's own file passes
// every check of the read.
TEST_P(SavedByTheStation, ReadsBackWithoutComplaint) {
  const SavedPart& p = GetParam();
  PendingChip pending;
  pending.ClassCode = ChipSeriesClass[p.series];
  pending.PartIndex = p.index;
  ApplySizeRule(p.name, pending);
  CommitChipSelection(st, pending, p.name);
  SetMemoryMap(st);
  const size_t f = st.FlashSizeKB * 1024u;
  for (size_t i = 0; i < f; ++i) st.MainBuffer[i] = Pattern(0x31, i);
  for (size_t i = 0; i < st.EepSize; ++i) st.EepBuffer[i] = Pattern(0x47, i);
  for (size_t i = 0; i < 512; ++i) st.OptionBuffer[i] = Pattern(0x53, i);
  const ImageSums main = SumsOfFirst(st.MainBuffer.span(), f);
  st.MainCrc16 = main.Crc16;
  st.MainAcc16 = main.Acc16;
  RefreshEepSums(st);
  st.ObjectFileName = "\xE5\x9B\xBA\xE4\xBB\xB6-" + std::string(p.name) + ".hex";
  st.Settings.SNGain = 0x0102;
  st.Settings.SNAddress = 0x00017F00;
  st.Settings.ChipOutTime = 29;
  WriteProjectFile(st, dir.File("part.RQT"), kStationModelCode);

  testing::FakeStation other;
  ASSERT_EQ(ReadProjectFile(other.st, dir.File("part.RQT")), kProjectOk);
  EXPECT_EQ(other.st.ChipName, p.name);
}

INSTANTIATE_TEST_SUITE_P(ChipTable, SavedByTheStation, ::testing::ValuesIn(EveryPart()), [](const auto& info) {
  std::string name;
  for (char c : info.param.name) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
});

// --- Files a station writes in its normal use ---------------------------

// Values that a station may leave as they were, and names cut where its
// fields end: such files are whole, and load.
struct NormalUseCase {
  const char* name;
  friend void PrintTo(const NormalUseCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(ProjectFields&)> edit;
  std::function<void(testing::BuiltProject&)> change = nullptr;  // of the bytes, the sum kept
};

class WrittenInNormalUse : public testing::ProjectFixture, public ::testing::WithParamInterface<NormalUseCase> {};

TEST_P(WrittenInNormalUse, Loads) {
  ProjectFields s;
  GetParam().edit(s);
  testing::BuiltProject built = BuildProject(s);
  if (GetParam().change) GetParam().change(built);
  ASSERT_EQ(Read(built.bytes), kProjectOk);
  const testing::CarriedSums carried = s.header_sums.value_or(testing::SectionSums(s));
  EXPECT_EQ((testing::CarriedSums{st.MainAcc16, st.MainCrc16, st.EepAcc16, st.EepCrc16}), carried);
}

// EEP sums other than the image's, the same in both copies.
void StaleEepSums(ProjectFields& s, uint16_t acc, uint16_t crc) {
  testing::CarriedSums sums = testing::SectionSums(s);
  sums.eep_acc16 = acc;
  sums.eep_crc16 = crc;
  s.header_sums = s.config_sums = sums;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrittenInNormalUse,
    ::testing::Values(
        // An EEP cell edit leaves the sums of the image before it.
        NormalUseCase{"EepSumsFromBeforeACellEdit",
                      [](ProjectFields& s) { StaleEepSums(s, 0x0FF0, 0x1234); }},
        // An image loaded while the EEP tab is hidden leaves an earlier
        // chip's sums beside no EEP bytes at all.
        NormalUseCase{"EepSumsOfAnEarlierChip",
                      [](ProjectFields& s) {
                        s.eep_size = 0;
                        StaleEepSums(s, 0xF800, 0x4D2A);
                      }},
        // Damage the byte sum misses in the EEP section cannot be told from
        // such an edit: the file's byte sum alone guards those bytes.
        NormalUseCase{"SwappedEepBytes", [](ProjectFields&) {},
                      [](testing::BuiltProject& b) { SwapStoredBytes(b.bytes, b.eep_tag_at + 6); }},
        NormalUseCase{"EmptyNames",
                      [](ProjectFields& s) {
                        s.chip_name = "";
                        s.object_name = "";
                      }},
        // The image's narrower field stops one byte short of a double-byte
        // character that would not fit; the header holds it whole.
        NormalUseCase{"ChipNameStoppedShortOfADoubleByteCharacter",
                      [](ProjectFields& s) {
                        s.chip_name = "BF7106AM28-TBBX\xD0\xBE";
                        s.image_chip_name = "BF7106AM28-TBBX";
                      }},
        NormalUseCase{"ObjectNameStoppedShortOfADoubleByteCharacter",
                      [](ProjectFields& s) {
                        s.object_name = std::string(47, 'o') + "\xB9";
                        s.image_object_name = std::string(47, 'o');
                      }},
        // A writer that cuts at the field's width, inside a character.
        NormalUseCase{"ChipNameCutInsideADoubleByteCharacter",
                      [](ProjectFields& s) { s.chip_name = "BF7106AM28-TBBX\xD0\xBE"; }},
        NormalUseCase{"ChipNameLongerThanTheImagesField",
                      [](ProjectFields& s) { s.chip_name = "BS32F103RBT6-LQFP64"; }},
        // A writer that cuts at the width of both fields alike.
        NormalUseCase{"ObjectNameCutInsideACharacterInBothFields",
                      [](ProjectFields& s) { s.object_name = std::string(47, 'o') + "\xB9"; }},
        NormalUseCase{"ChipNameCutInsideACharacterAtTheHeadersWidth",
                      [](ProjectFields& s) { s.chip_name = "BF7106AM28-TBBX-LQF\xD0"; }},
        // The header's copies end before the key character; the image's go on.
        NormalUseCase{"NamesContainingTheKeyCharacter",
                      [](ProjectFields& s) {
                        s.chip_name = "AB=CD";
                        s.object_name = "app=1.hex";
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// Past an image field that stopped one byte short, the header may hold a
// double-byte character whole, or its lead byte where the header's own
// field ends there too; no other byte, whatever its value.
TEST_F(ProjectFile, HeaderNamesGoPastTheImageOnlyByWholeCharacters) {
  const std::string chip = "BF7106AM28-TBBX", object(47, 'o');
  struct Case {
    std::string chip, object;
    bool loads;
  };
  for (int b = 1; b <= 0xFF; ++b) {
    if (b == file_at::kNameKey) continue;  // stored as 0: the name ends before it
    const bool lead = b >= 0x81 && b <= 0xFE;
    const std::string x(1, static_cast<char>(b));
    const Case cases[] = {{chip + x, object, false},          {chip + x + "0", object, false},
                          {chip + x + "\x7F", object, false}, {chip + x + "@", object, lead},
                          {chip + x + "\xFE", object, lead},  {chip, object + x, lead}};
    for (size_t i = 0; i < std::size(cases); ++i) {
      ProjectFields s;
      s.chip_name = cases[i].chip;
      s.object_name = cases[i].object;
      s.image_chip_name = chip;
      s.image_object_name = object;
      EXPECT_EQ(ReadInMemory(BuildProject(s).bytes), cases[i].loads ? kProjectOk : kProjectCorrupted)
          << "byte " << testing::Hex(static_cast<uint64_t>(b)) << ", case " << i;
    }
  }
}

// --- The tests' own check words ---------------------------------------------

// Answers worked by hand, so the files below are sealed by a routine that
// owes nothing to the station's.
TEST(TestsOwnCheckWords, GiveTheAnswersWorkedByHand) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint16_t check, sum;
  };
  const Case cases[] = {
      {{}, 0x0000, 0x0000},
      {{0x01}, 0x0001, 0x0001},
      {{0x01, 0x00}, 0x4A12, 0x0001},              // r odd: the constant enters
      {{0x01, 0x00, 0x00}, 0x2509, 0x0001},        // r even: a plain shift
      {{0x01, 0x00, 0x00, 0x00}, 0x5896, 0x0001},  // 0x1284 ^ 0x4A12
      {{0xFF, 0x80}, 0x4AED, 0x017F},              // the byte enters unshifted: 0x7F ^ 0x80 ^ 0x4A12
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::ShiftXorCheck16(c.bytes), c.check) << testing::Hex(c.bytes.size());
    EXPECT_EQ(testing::ByteSum16(c.bytes), c.sum) << testing::Hex(c.bytes.size());
  }
  EXPECT_EQ(testing::ByteSum16(std::vector<uint8_t>(258, 0xFF)), 0x00FE);  // 65790 kept to 16 bits
}

// One byte set before each pair of check words: the check over the bytes
// before it, the sum over those and the check.
TEST(TestsOwnCheckWords, SealWhereTheImageKeepsThem) {
  struct Case {
    size_t one_at;
    std::vector<uint8_t> first, second;  // the image's bytes at both pairs
  };
  const Case cases[] = {{layout::kFirstCheck - 1, {1, 0, 2, 0}, {}},
                        {layout::kSecondCheck - 1, {0, 0, 0, 0}, {1, 0, 2, 0}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> image(layout::kImageSize, 0);
    image[c.one_at] = 1;
    testing::SealImage(image);
    const auto pair = [&image](size_t at) { return std::vector<uint8_t>(image.begin() + at, image.begin() + at + 4); };
    EXPECT_EQ(pair(layout::kFirstCheck), c.first) << c.one_at;
    if (!c.second.empty()) {
      EXPECT_EQ(pair(layout::kSecondCheck), c.second) << c.one_at;
    }
  }
}

// --- Chips whose files differ, put together without the station's code -----

// OptionBuffer[488 .. 511] of a fresh BS32 chip: six words whose last two
// bytes complement the first two; the fifth is the read protection.
ProjectBytes Bs32OptionImage() {
  ProjectBytes options(layout::kOptionsSize, 0xFF);
  const uint8_t block[24] = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                             0xFF, 0xFF, 0x00, 0x00, 0xA5, 0x07, 0x5A, 0xF8, 0xFF, 0xFF, 0x00, 0x00};
  std::copy(std::begin(block), std::end(block), options.begin() + 488);
  return options;
}

struct ChipKindCase {
  const char* name;
  friend void PrintTo(const ChipKindCase& c, std::ostream* os) { *os << c.name; }
  uint8_t class_code;
  uint32_t eep_start;
  uint16_t eep_size;
  uint32_t eep_end;  // as a read sets it
  uint32_t info_start;
  ProjectBytes option_image;
};

class ChipKindFile : public testing::ProjectFixture, public ::testing::WithParamInterface<ChipKindCase> {};

// The configuration image is laid out and sealed by the tests alone: the
// station's checks take it, and the read and unpack set each kind's ranges
// and option bytes from it.
TEST_P(ChipKindFile, LoadsWithItsOwnRangesAndOptionBytes) {
  const ChipKindCase& c = GetParam();
  ProjectFields s;
  s.chip_class = c.class_code;
  s.flash_bytes = 2048;
  s.chip_flash_kb = 2;
  s.eep_start = c.eep_start;
  s.eep_size = c.eep_size;
  s.info_start = c.info_start;
  s.option_image = c.option_image;
  const testing::BuiltProject built = BuildProject(s);
  ASSERT_EQ(Read(built.bytes), kProjectOk);
  EXPECT_EQ(ProjectBytes(st.ChipConfigBlock.begin(), st.ChipConfigBlock.end()), built.config_area);
  EXPECT_EQ(std::make_tuple(st.EepStartAddress, st.EepEndAddress, st.InfoStartAddress, st.InfoEndAddress),
            std::make_tuple(c.eep_start, c.eep_end, c.info_start, c.info_start + s.info_size - 1));

  UnpackChipConfig(st);
  EXPECT_EQ(st.ChipClassCode, c.class_code);
  EXPECT_EQ(st.EepSize, c.eep_size);
  EXPECT_EQ(st.FlashSizeKB, 2);
  EXPECT_TRUE(std::equal(st.OptionBuffer.begin(), st.OptionBuffer.begin() + 512, c.option_image.begin()));
  EXPECT_TRUE(Erased(st.OptionBuffer.begin() + 512, st.OptionBuffer.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChipKindFile,
    ::testing::Values(
        // class 0x00
        ChipKindCase{"EepAt0x40000000", 0x00, 0x40000000, 256, 0x400000FF, 0x40000800, ProjectBytes(1024, 0xFF)},
        // class 0x40
        ChipKindCase{"EepAtZeroInfoAt0x8000", 0x40, 0, 256, 0xFF, 0x8000, ProjectBytes(1024, 0xFF)},
        // classes 0x80 and 0x82
        ChipKindCase{"EepAtZeroInfoAKiBPastTheFlash", 0x80, 0, 512, 0x1FF, 2048 + 1024, ProjectBytes(1024, 0xFF)},
        // class 0x90
        ChipKindCase{"NoEepInfoRightAfterTheFlash", 0x90, 0xFFFFFFFF, 0, 0xFFFFFFFF, 2048, ProjectBytes(1024, 0xFF)},
        // BS32, classes 0x10 and 0x12: the block lies in the option image alone,
        // past the bytes the check words cover.
        ChipKindCase{"NoEepAndAnOptionBlock", 0x10, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x20200, Bs32OptionImage()}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The same project gives the same images, whatever the station held --------

class WhatCameBefore;

struct BeforeCase {
  const char* name;
  friend void PrintTo(const BeforeCase& c, std::ostream* os) { *os << c.name; }
  void (*before)(WhatCameBefore&);
};

class WhatCameBefore : public testing::ProjectFixture, public ::testing::WithParamInterface<BeforeCase> {
 public:
  using testing::ProjectFixture::Read;
  using testing::ProjectFixture::st;
};

// The units are sent whole blocks of each image (4 KiB of EEP, 1 KiB of
// option bytes): past what the project holds, they are erased.
TEST_P(WhatCameBefore, LeavesNothingOfItPastTheProject) {
  GetParam().before(*this);
  ProjectFields s;
  s.eep_size = 16;
  ASSERT_EQ(Read(BuildProject(s).bytes), kProjectOk);
  UnpackChipConfig(st);
  for (size_t i = 0; i < s.flash_bytes; ++i) ASSERT_EQ(st.MainBuffer[i], Pattern(s.main_seed, i)) << i;
  for (size_t i = 0; i < s.eep_size; ++i) ASSERT_EQ(st.EepBuffer[i], Pattern(s.eep_seed, i)) << i;
  EXPECT_TRUE(MainErasedFrom(s.flash_bytes));
  EXPECT_TRUE(EepErasedFrom(s.eep_size));
  EXPECT_TRUE(Erased(st.OptionBuffer.begin() + 512, st.OptionBuffer.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Loads, WhatCameBefore,
    ::testing::Values(BeforeCase{"FreshStation", [](WhatCameBefore&) {}},
                      BeforeCase{"EarlierImage",
                                 [](WhatCameBefore& f) {
                                   std::fill(f.st.MainBuffer.begin(), f.st.MainBuffer.end(), 0x5A);
                                   std::fill(f.st.EepBuffer.begin(), f.st.EepBuffer.end(), 0x5A);
                                   std::fill(f.st.OptionBuffer.begin(), f.st.OptionBuffer.end(), 0x5A);
                                 }},
                      // Bytes that only the earlier project held.
                      BeforeCase{"LargerProject",
                                 [](WhatCameBefore& f) {
                                   ProjectFields big;
                                   big.flash_bytes = 8192;
                                   big.chip_flash_kb = 8;
                                   big.eep_size = 4096;
                                   ASSERT_EQ(f.Read(BuildProject(big).bytes), kProjectOk);
                                   UnpackChipConfig(f.st);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- UnpackChipConfig --------------------------------------------------------

TEST_F(ProjectFile, UnpackChipConfigTakesTheImageOffsets) {
  namespace at = testing::layout;
  for (size_t i = 0; i < 2048; ++i) st.ChipConfigBlock[i] = static_cast<uint8_t>(i * 7 + 1);
  st.ChipConfigBlock[at::kFlashSizeKB] = 0x00;  // FlashSizeKB 0x0100, within the image
  st.ChipConfigBlock[at::kFlashSizeKB + 1] = 0x01;
  st.ChipConfigBlock[at::kEepSize] = 0x00;  // EepSize 0x0800
  st.ChipConfigBlock[at::kEepSize + 1] = 0x08;
  UnpackChipConfig(st);
  auto b = [this](size_t i) { return st.ChipConfigBlock[i]; };
  auto w = [&b](size_t i) { return static_cast<uint16_t>(b(i) | (b(i + 1) << 8)); };
  auto d = [&w](size_t i) { return static_cast<int32_t>(w(i) | (static_cast<uint32_t>(w(i + 2)) << 16)); };
  auto eight = [&b](size_t i) {
    return std::make_tuple(b(i), b(i + 1), b(i + 2), b(i + 3), b(i + 4), b(i + 5), b(i + 6), b(i + 7));
  };
  const ProgrammerSettings& s = st.Settings;
  EXPECT_EQ(std::make_tuple(st.FamilyCode, st.ChipClassCode, st.ChipIndex, s.AutoDetectFlags),
            std::make_tuple(b(at::kFamilyCode), b(at::kChipClassCode), b(at::kChipIndex), b(at::kAutoDetectFlags)));
  EXPECT_EQ(std::make_tuple(st.FlashSizeKB, st.EepSize, st.PageSize, st.InfoSize),
            std::make_tuple(uint16_t{0x100}, uint16_t{0x800}, w(at::kPageSize), w(at::kInfoSize)));
  EXPECT_EQ(std::make_tuple(s.CtrlFlags, s.CtrlFlags2, s.CtrlFlags3, s.CtrlFlags4, s.CtrlFlags5, s.CtrlFlags6,
                            s.CtrlFlags7, s.CtrlFlags8),
            eight(at::kCtrlFlags));
  EXPECT_EQ(std::make_tuple(st.MainCrc16, st.MainAcc16, st.EepCrc16, st.EepAcc16),
            std::make_tuple(w(at::kMainCrc16), w(at::kMainAcc16), w(at::kEepCrc16), w(at::kEepAcc16)));
  EXPECT_EQ(std::make_tuple(s.ChipInTime, s.ChipOutTime, s.PowerOnTime, s.SettingByte51, s.SclkSetting, s.OkNgDelay,
                            s.SNFlags, s.SNLength),
            eight(at::kChipInTime));
  EXPECT_EQ(std::make_tuple(s.NumberLimit, s.SNGain, s.SNAddress, s.SNValue),
            std::make_tuple(d(at::kNumberLimit), w(at::kSnGain), d(at::kSnAddress), d(at::kSnValue)));
  EXPECT_TRUE(
      std::equal(st.OptionBuffer.begin(), st.OptionBuffer.begin() + 512, st.ChipConfigBlock.begin() + at::kOptions));
  EXPECT_TRUE(Erased(st.OptionBuffer.begin() + 512, st.OptionBuffer.end()));
  EXPECT_EQ(GetEEPSize(st), 0x800);
}

struct UnpackSizeCase {
  uint16_t flash_kb, eep_size;
  bool taken;
};

class UnpackSizes : public testing::ProjectFixture, public ::testing::WithParamInterface<UnpackSizeCase> {};

// Sizes beyond MainBuffer (2048 KiB) or EepBuffer (32 KiB) would send
// later operations past the images; the sizes in use stay then.
TEST_P(UnpackSizes, TakesOnlySizesTheImagesHold) {
  const UnpackSizeCase& c = GetParam();
  st.ChipConfigBlock[layout::kFlashSizeKB] = static_cast<uint8_t>(c.flash_kb);
  st.ChipConfigBlock[layout::kFlashSizeKB + 1] = static_cast<uint8_t>(c.flash_kb >> 8);
  st.ChipConfigBlock[layout::kEepSize] = static_cast<uint8_t>(c.eep_size);
  st.ChipConfigBlock[layout::kEepSize + 1] = static_cast<uint8_t>(c.eep_size >> 8);
  UnpackChipConfig(st);
  EXPECT_EQ(st.FlashSizeKB, c.taken ? c.flash_kb : 7);
  EXPECT_EQ(st.EepSize, c.taken ? c.eep_size : 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, UnpackSizes,
                         ::testing::Values(UnpackSizeCase{2048, 0x8000, true}, UnpackSizeCase{2049, 0x8001, false},
                                           UnpackSizeCase{0xFFFF, 0xFFFF, false}),
                         [](const auto& info) { return "Flash" + std::to_string(info.param.flash_kb) + "KiB_Eep" + ::zek::testing::Hex(info.param.eep_size); });

// --- Programmer model names --------------------------------------------------

TEST(GetProgrammerModelName, NamesTwentyNineCodesWithTwentyFiveNamesAndOneDefault) {
  const std::string unknown = GetProgrammerModelName(0);
  std::set<std::string> names;
  std::map<std::string, int> codes_per_name;
  int known = 0;
  for (int code = 0; code <= 255; ++code) {
    const std::string name = GetProgrammerModelName(static_cast<uint8_t>(code));
    EXPECT_LE(name.size(), 16u) << code;
    if (name == unknown) continue;
    EXPECT_GE(code, 3);
    EXPECT_LE(code, 80);
    ++known;
    names.insert(name);
    ++codes_per_name[name];
  }
  EXPECT_EQ(known, 29);
  EXPECT_EQ(names.size(), 25u);
  std::multiset<int> sharing;
  for (const auto& [name, n] : codes_per_name) sharing.insert(n);
  EXPECT_EQ(sharing.count(3), 1u);
  EXPECT_EQ(sharing.count(2), 2u);
  EXPECT_EQ(GetProgrammerModelName(80), "Dorvik410-ZEK");
  EXPECT_EQ(GetProgrammerModelName(2), unknown);
  EXPECT_EQ(GetProgrammerModelName(81), unknown);
}

}  // namespace
}  // namespace zek
