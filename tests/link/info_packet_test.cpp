/*
 * Feeds HandleInfoPacket hand-built eight-byte information packets through a fake station and
 * checks the memo lines, the slot's gauge and the OK/NG counters afterwards. Progress steps only
 * write a line and move or reset the gauge. Step 240 ends a chip: it writes the result, the slot's
 * counts and the station totals, and adds one to LogRunCount. LogSaveFixture gives the station a
 * scratch AppDir, so the log save that the 500th completion triggers can be read back and compared
 * with the memo.
 */
#include "station/link/info_packet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "station/data/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "tests/support/fake_views.h"
#include "tests/support/case_names.h"

namespace zek {
namespace {

namespace fs_ = std::filesystem;

// A slot with a gauge in a state no report sets, so "unchanged" shows.
struct InfoFixture : ::testing::Test {
  void SetUp() override {
    gauge().max = 33;
    gauge().progress = 7;
    gauge().color = kMarked;
  }
  // Returns the fake gauge of kSlot by reference, so SetUp can preset it and the tests can read
  // it.
  testing::FakeGauge& gauge() { return fs.gauges[kSlot]; }

  // Puts an information packet in the slot's packet area; byte 7 makes the
  // first eight bytes add up to 0 (plus `sum_error`).
  void Put(uint8_t step, uint8_t status = 0, uint16_t progress = 0, uint16_t max = 0, uint8_t sum_error = 0,
           int slot = kSlot) {
    uint8_t* p = fs.st.PortPacketBuf[slot].data();
    const uint8_t head[7] = {0xFD,
                             step,
                             status,
                             static_cast<uint8_t>(progress),
                             static_cast<uint8_t>(progress >> 8),
                             static_cast<uint8_t>(max),
                             static_cast<uint8_t>(max >> 8)};
    uint8_t sum = 0;
    // Copies each header byte while summing it. For step 32 with all other fields zero, 0xFD +
    // 0x20 = 0x11D, which is kept as 0x1D, so byte 7 becomes 0xE3.
    for (int i = 0; i < 7; ++i) sum = static_cast<uint8_t>(sum + (p[i] = head[i]));
    // sum_error is added after the negation, so any nonzero value leaves the eight bytes summing
    // to sum_error instead of 0.
    p[7] = static_cast<uint8_t>(0u - sum + sum_error);
  }
  // Sends step 240, the completion report, with the chip's status, and handles it at once.
  void Complete(uint8_t status, int slot = kSlot) {
    Put(240, status, 0, 0, 0, slot);
    HandleInfoPacket(fs.st, static_cast<uint8_t>(slot));
  }

  // Memo lines number slots from 1, so kSlot shows as "C2".
  static constexpr int kSlot = 1;
  static constexpr GaugeColor kMarked{1, 2, 3};
  testing::FakeStation fs;
};

// One progress packet and its expected effect: the memo text after the "C2: " prefix, and the
// gauge's position, maximum and whether it turns blue.
struct StepCase {
  uint8_t step;
  uint16_t progress, max;
  const char* line;  // null: no line
  int position, maximum;
  bool blue;
};

class ProgressReports : public InfoFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ProgressReports, ShowTheStepAndMoveTheGauge) {
  const StepCase& c = GetParam();
  Put(c.step, 0x55, c.progress, c.max);
  HandleInfoPacket(fs.st, kSlot);
  std::vector<std::string> expected;
  // The fake clock reads 10:15:02 unless a test sets it, so every expected line carries that time.
  if (c.line) expected.push_back(std::string("> 10:15:02 C2: ") + c.line);
  EXPECT_EQ(fs.memo.lines, expected);
  EXPECT_EQ(gauge().progress, c.position);
  EXPECT_EQ(gauge().max, c.maximum);
  EXPECT_EQ(gauge().color, c.blue ? kGaugeBlue : kMarked);
  // Progress steps never count a chip, so both totals stay 0.
  EXPECT_EQ(fs.st.TotalOKCount + fs.st.TotalNGCount, 0);
}

// Step 16 resets the gauge to 5 of 100 in blue. Steps 32, 48, 112, 128 and 160 set it to 50 of
// 100. Step 64 writes its line only when progress is 0 and puts the gauge at progress + 2 of max:
// 40 of 96 gives 42, and 0xFFFF gives 0x10001, so the sum is not kept in 16 bits. Step 80 writes
// its line on every packet. Steps 0, 96 and 241 leave the gauge at 7 of 33.
INSTANTIATE_TEST_SUITE_P(
    Steps, ProgressReports,
    ::testing::Values(StepCase{16, 9, 9, "Initial Programming Interface ....", 5, 100, true},
                      StepCase{32, 9, 9, "Chip Blank Checking....", 50, 100, false},
                      StepCase{48, 9, 9, "Do Chip Erasing....", 50, 100, false},
                      StepCase{64, 0, 96, "Do Main Flash Programming....", 2, 96, false},
                      StepCase{64, 40, 96, nullptr, 42, 96, false},
                      StepCase{64, 0xFFFF, 0xFFFF, nullptr, 0x10001, 0xFFFF, false},
                      StepCase{80, 0, 8, "Do EEP Data Programming....", 2, 8, false},
                      StepCase{80, 5, 8, "Do EEP Data Programming....", 7, 8, false},
                      StepCase{112, 9, 9, "Do Main Flash Verification....", 50, 100, false},
                      StepCase{128, 9, 9, "Do EEP Data Verification....", 50, 100, false},
                      StepCase{160, 9, 9, "Do Chip Option Byte Programming....", 50, 100, false},
                      // not a step: nothing at all
                      StepCase{0, 9, 9, nullptr, 7, 33, false}, StepCase{96, 9, 9, nullptr, 7, 33, false},
                      StepCase{241, 9, 9, nullptr, 7, 33, false}),
                         [](const auto& info) { return "Step" + std::to_string(info.param.step) + "_" + std::to_string(info.param.progress) + "of" + std::to_string(info.param.max); });

TEST_F(InfoFixture, APacketWhoseSumIsNotZeroChangesNothing) {
  // Sends one packet with a bad sum each for a start step, a flash step and a completion. None of
  // them may log, move the gauge or count.
  for (uint8_t step : {16, 64, 240}) {
    Put(step, 6, 0, 50, 1);
    HandleInfoPacket(fs.st, kSlot);
  }
  EXPECT_TRUE(fs.memo.lines.empty());
  EXPECT_EQ(gauge().progress, 7);
  EXPECT_EQ(gauge().max, 33);
  EXPECT_EQ(gauge().color, kMarked);
  EXPECT_EQ(fs.st.PortOKCount[kSlot], 0);
  EXPECT_EQ(fs.st.LogRunCount, 0u);
}

// Only bytes 0-7 are summed, so a stray ninth byte does not turn a valid packet away.
TEST_F(InfoFixture, BytesAfterTheEighthAreNotPartOfTheSum) {
  Put(32);
  fs.st.PortPacketBuf[kSlot][8] = 0x77;
  HandleInfoPacket(fs.st, kSlot);
  EXPECT_EQ(fs.memo.lines, std::vector<std::string>{"> 10:15:02 C2: Chip Blank Checking...."});
}

struct CompletionCase {
  uint8_t status;
  const char* result;  // after "Programming Completed : "
  bool good;
};

class Completions : public InfoFixture, public ::testing::WithParamInterface<CompletionCase> {};

// A completion fills the gauge to its max (33 of 33). It turns red only for a bad chip and keeps
// its colour for a good one. The memo gets exactly three lines: the result, the slot's counts and
// the totals.
TEST_P(Completions, CountTheChipAndAddTheTotals) {
  const CompletionCase& c = GetParam();
  Complete(c.status);
  const std::vector<std::string> expected = {
      std::string("> 10:15:02 C2: Programming Completed : ") + c.result,
      c.good ? "> 10:15:02 C2: OK=1, NG=0." : "> 10:15:02 C2: OK=0, NG=1.",
      c.good ? "> 10:15:02 Total OK Number is 1, NG is 0." : "> 10:15:02 Total OK Number is 0, NG is 1.",
  };
  EXPECT_EQ(fs.memo.lines, expected);
  EXPECT_EQ(gauge().progress, 33);
  EXPECT_EQ(gauge().max, 33);
  EXPECT_EQ(gauge().color, c.good ? kMarked : kGaugeRed);
  EXPECT_EQ(fs.st.PortOKCount[kSlot], c.good ? 1 : 0);
  EXPECT_EQ(fs.st.PortNGCount[kSlot], c.good ? 0 : 1);
  EXPECT_EQ(fs.st.LogRunCount, 1u);
}

// Only status 6 is good. Status 30 has its own text. Every other status, including 0 and 0xFF,
// prints as two upper-case hex digits.
INSTANTIATE_TEST_SUITE_P(Outcomes, Completions,
                         ::testing::Values(CompletionCase{6, "Successed !", true},
                                           CompletionCase{30, "Error：芯片未设定读保护！", false},
                                           CompletionCase{0x4A, "Failed : Error=0x4A!", false},
                                           CompletionCase{0, "Failed : Error=0x00!", false},
                                           CompletionCase{0xFF, "Failed : Error=0xFF!", false}),
                         [](const auto& info) { return "Status" + ::zek::testing::Hex(info.param.status); });

// Slot 3 gets OK, NG (0x31), OK, so its line reads OK=2, NG=1. Adding slot 0's OK makes the totals
// 3 and 1. Each completion adds one to LogRunCount, whichever slot it came from.
TEST_F(InfoFixture, CountsPerSlotAndOverAllSlots) {
  Complete(6, 0);
  Complete(6, 3);
  Complete(0x31, 3);
  Complete(6, 3);
  EXPECT_EQ(fs.memo.lines[fs.memo.lines.size() - 2], "> 10:15:02 C4: OK=2, NG=1.");
  EXPECT_EQ(fs.memo.lines.back(), "> 10:15:02 Total OK Number is 3, NG is 1.");
  EXPECT_EQ(fs.st.PortOKCount[0], 1);
  EXPECT_EQ(fs.st.PortNGCount[0], 0);
  EXPECT_EQ(fs.st.LogRunCount, 4u);
}

// A valid completion written for slot 10, and a call for slot 255, produce no line and no count.
TEST_F(InfoFixture, ASlotOutsideTheTableIsIgnored) {
  Put(240, 6, 0, 0, 0, 10);
  HandleInfoPacket(fs.st, 10);
  HandleInfoPacket(fs.st, 255);
  EXPECT_TRUE(fs.memo.lines.empty());
  EXPECT_EQ(fs.st.TotalOKCount, 0);
}

// The automatic log save into a scratch program folder.
struct LogSaveFixture : InfoFixture {
  // The folder name joins the process id and the test name, so concurrent runs and separate tests
  // never share a folder. The folder is emptied before use and removed in TearDown.
  void SetUp() override {
    InfoFixture::SetUp();
    dir = fs_::temp_directory_path() / ("zek_info_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs_::remove_all(dir);
    fs_::create_directories(dir);
    // AppDir ends with a slash so that the saved log lands inside dir.
    fs.st.AppDir = dir.string() + "/";
  }
  void TearDown() override { fs_::remove_all(dir); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs_::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  std::vector<std::string> ReadLines(const std::string& name) const { return testing::ReadLines((dir / name).string()); }
  fs_::path dir;
};

// Runs 1 to 499 rotate over slots 0-9, and every seventh run is bad: 499 / 7 gives 71 NG. After
// the good 500th run the totals are therefore 429 OK and 71 NG. The save happens exactly when the
// count reaches 500, LogRunCount goes back to 0, and the file matches the memo line for line at
// three lines per completion.
TEST_F(LogSaveFixture, The500thCompletionSavesTheLogAndThe501stDoesNot) {
  fs.clock.Set("2026-12-08", "07:20:05");
  for (int run = 1; run < 500; ++run) Complete(run % 7 == 0 ? 0x41 : 6, run % 10);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(fs.st.LogRunCount, 499u);
  Complete(6, 4);
  ASSERT_EQ(Files(), std::vector<std::string>{"Qrmx_2026_12_08_07_20_05.log"});
  EXPECT_EQ(fs.st.LogRunCount, 0u);
  EXPECT_EQ(ReadLines("Qrmx_2026_12_08_07_20_05.log"), fs.memo.lines);
  EXPECT_EQ(fs.memo.lines.size(), 1500u);  // the memo is not cleared
  EXPECT_EQ(fs.memo.lines.back(), "> 07:20:05 Total OK Number is 429, NG is 71.");

  // Run 501 only counts to 1 and writes no second file, even at a new second.
  fs.clock.Set("2026-12-08", "07:20:06");
  Complete(6, 4);
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(fs.st.LogRunCount, 1u);
}

// The name is "Qrmx_" plus the date and the time, with each '-', '/' and ':' turned into '_'.
// Digits are kept as given, so an unpadded "7" stays "7".
TEST_F(LogSaveFixture, TheNameTakesDateAndTimeWithUnderscores) {
  struct Moment {
    const char* date;
    const char* time;
    const char* file;
  };
  const Moment moments[] = {{"2026-12-08", "07:20:05", "Qrmx_2026_12_08_07_20_05.log"},
                            {"2026/12/08", "23:59:59", "Qrmx_2026_12_08_23_59_59.log"},
                            {"08-12-2026", "7:01:02", "Qrmx_08_12_2026_7_01_02.log"}};
  for (const Moment& m : moments) {
    fs.clock.Set(m.date, m.time);
    // Presetting the count to 499 makes the next completion the one that saves.
    fs.st.LogRunCount = 499;
    Complete(6);
    EXPECT_TRUE(fs_::exists(dir / m.file)) << m.file;
  }
}

// The save truncates: the 5000-line older file ends up holding only the memo lines. The file name
// comes from the fake clock's default moment.
TEST_F(LogSaveFixture, ASaveReplacesAFileOfTheSameName) {
  {
    std::ofstream old(dir / "Qrmx_2026_12_08_10_15_02.log");
    for (int i = 0; i < 5000; ++i) old << "an older and much longer log\n";
  }
  fs.st.LogRunCount = 499;
  Complete(6);
  EXPECT_EQ(ReadLines("Qrmx_2026_12_08_10_15_02.log"), fs.memo.lines);
}

// Counting comes before writing. With the folder missing, FileError("File not found") is thrown,
// yet the totals already show 1 OK, LogRunCount is back at 0 and the totals line is in the memo.
TEST_F(LogSaveFixture, AFailedSaveRaisesAFileErrorAfterCounting) {
  fs.st.AppDir = (dir / "missing").string() + "/";
  fs.st.LogRunCount = 499;
  Put(240, 6);
  try {
    HandleInfoPacket(fs.st, kSlot);
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_EQ(fs.st.TotalOKCount, 1);
  EXPECT_EQ(fs.st.LogRunCount, 0u);
  EXPECT_EQ(fs.memo.lines.back(), "> 10:15:02 Total OK Number is 1, NG is 0.");
}

}  // namespace
}  // namespace zek
