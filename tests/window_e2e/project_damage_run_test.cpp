// Projects run from the command line: one damaged in a way its byte sum
// misses is refused and the units are sent nothing of it; one whose EEP
// bytes were edited after its sums were taken is whole, and downloads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include "station/data/chip_memory_map.h"
#include "station/data/programmer_models.h"
#include "station/link/project_file_save.h"
#include "tests/support/config_image_layout.h"
#include "tests/support/firmware_fixture.h"
#include "tests/support/project_file_layout.h"
#include "tests/support/text_lines.h"
#include "tests/window_e2e/station_run.h"
#include "tools/demo-station/demo_project.h"

namespace zek::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using project_layout::kConfigAt;
using project_layout::kConfigKeyAt;
using project_layout::kSumFromEnd;
using project_layout::kTableAt;

uint32_t StoredSum(const std::vector<uint8_t>& file) {
  const size_t at = file.size() - kSumFromEnd;
  return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
}

uint32_t SumOfBytes(const std::vector<uint8_t>& file) {
  return std::accumulate(file.begin(), file.end() - kSumFromEnd, uint32_t{0});
}

void StoreSum(std::vector<uint8_t>& file, uint32_t sum) {
  const size_t at = file.size() - kSumFromEnd;
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(sum >> (8 * i));
}

uint8_t ConfigByte(const std::vector<uint8_t>& file, size_t i) {
  return file[kConfigAt + i] ^ file[kTableAt + i] ^ file[kConfigKeyAt];
}

// Swaps the stored bytes of configuration bytes i and i + 1 (the next pair
// that differs): the file's byte sum stays right.
// Returns the first of them.
size_t SwapConfigPair(std::vector<uint8_t>& file, size_t i) {
  while (file[kConfigAt + i] == file[kConfigAt + i + 1]) ++i;
  std::swap(file[kConfigAt + i], file[kConfigAt + i + 1]);
  return i;
}

// The frames in bytes a unit received, unescaped; the fill between a
// frame's end and the next one's start is not a frame.
std::vector<std::vector<uint8_t>> FramesIn(const std::vector<uint8_t>& received) {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> frame;
  bool in_frame = false, escaped = false;
  for (uint8_t b : received) {
    if (b == 0xC0) {
      if (in_frame && !frame.empty()) frames.push_back(frame);
      frame.clear();
      in_frame = !in_frame;
    } else if (!in_frame) {
      continue;
    } else if (b == 0xDB) {
      escaped = true;
    } else {
      frame.push_back(escaped ? (b == 0xDC ? 0xC0 : 0xDB) : b);
      escaped = false;
    }
  }
  return frames;
}

// The command codes of the frames in bytes a unit received.
std::set<uint8_t> CommandsIn(const std::vector<uint8_t>& received) {
  std::set<uint8_t> codes;
  for (const auto& frame : FramesIn(received)) codes.insert(frame[0]);
  return codes;
}

// The bytes of a project the station writes for the demo chip as
// `prepare` leaves it.
std::vector<uint8_t> WrittenProject(const std::string& path, const std::function<void(StationState&)>& prepare) {
  auto st = std::make_unique<StationState>();
  prepare(*st);
  WriteProjectFile(*st, path, kStationModelCode);
  return TempDir::Read(path);
}

// Runs the project from the command line: the station refuses it, says
// why, and sends the units nothing of it.
void ExpectRefusedAndNothingSent(StationFolder& f, const std::string& path) {
  const std::optional<int> status = f.Run({path, "OFF"}, 60s);
  ASSERT_TRUE(status.has_value()) << "the station did not exit";
  EXPECT_EQ(*status, 1);
  EXPECT_FALSE(fs::exists(f.Path("ResDW.Txt")));
  const auto log = f.NewestLog();
  ASSERT_TRUE(log.has_value()) << "no system-named log file";
  EXPECT_TRUE(HasLineEndingWith(*log, " Project File Data Has Been Corrupted!"));
  EXPECT_TRUE(HasLineEndingWith(*log, " Project File of " + path + " is corrupted!"));

  ASSERT_EQ(f.Units().Stop(), 0);
  for (int unit = 1; unit <= 2; ++unit) {
    const std::set<uint8_t> codes = CommandsIn(TempDir::Read(f.DumpDir() + "/COM" + std::to_string(unit) + ".received"));
    EXPECT_FALSE(codes.empty()) << "unit " << unit << " was never asked who it is";
    for (uint8_t download : {0x53, 0x55, 0x5A}) EXPECT_EQ(codes.count(download), 0u) << "unit " << unit;
  }
}

TEST(DamagedProject, TwoSwappedPairsInTheConfigurationAreaAreRefusedAndNothingIsSent) {
  StationFolder f(2);
  std::vector<uint8_t> file = TempDir::Read(f.Project());
  const std::vector<uint8_t> saved = file;
  const size_t chip_out_time = SwapConfigPair(file, layout::kChipOutTime);
  SwapConfigPair(file, layout::kSnAddress + 1);
  ASSERT_NE(ConfigByte(file, chip_out_time), ConfigByte(saved, chip_out_time));
  ASSERT_EQ(SumOfBytes(file), StoredSum(file));
  const std::string path = f.Path("p.RQT");
  WriteBytes(path, file);
  ExpectRefusedAndNothingSent(f, path);
}

struct LongerNameCase {
  const char* name;
  friend void PrintTo(const LongerNameCase& c, std::ostream* os) { *os << c.name; }
  std::string object_name;  // empty: the demo project's
  size_t first_zero;        // of the header's name field: its end raised by one
};

class LongerHeaderName : public ::testing::TestWithParam<LongerNameCase> {};

// A header name one byte longer than the image's copy, where the image had
// room for a whole character more: the file's sum kept, the name is not
// the one the file was written with.
TEST_P(LongerHeaderName, IsRefusedAndNothingIsSent) {
  const LongerNameCase& c = GetParam();
  StationFolder f(2);
  const std::string path = f.Path("longer.RQT");
  std::vector<uint8_t> file = WrittenProject(path, [&c](StationState& st) {
    demo::PrepareDemoProject(st, kDemoKB);
    if (!c.object_name.empty()) st.ObjectFileName = c.object_name;
  });
  ASSERT_EQ(file.at(c.first_zero), 0);
  ASSERT_NE(file.at(c.first_zero - 1), 0);
  file[c.first_zero] = 1;  // '<' under the key 0x3D
  StoreSum(file, StoredSum(file) + 1);
  ASSERT_EQ(SumOfBytes(file), StoredSum(file));
  WriteBytes(path, file);
  ExpectRefusedAndNothingSent(f, path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongerHeaderName,
    ::testing::Values(LongerNameCase{"ChipName", "", 24 + 15},  // "BF7106AM28-TBBX" in a 16-byte image field
                      LongerNameCase{"ObjectName", std::string(47, 'o'), 44 + 47}),
    [](const auto& info) { return std::string(info.param.name); });

// A station edits EEP cells without taking the EEP sums anew; on a chip
// whose EEP bytes are not merged into the main image (class 0x80) its
// project then carries the sums of the bytes before the edit, the same in
// the header and the configuration area. Such a file is whole: it loads,
// and the units get the edited bytes.
TEST(EditedEepProject, LoadsAndDownloadsTheEditedBytes) {
  StationFolder f(2);
  const std::string path = f.Path("edited.RQT");
  std::vector<uint8_t> file = WrittenProject(path, [](StationState& st) {
    demo::PrepareDemoProject(st, "BF7612BM28-SJLX");  // 16 KiB flash, 1 KiB EEP, erased
    st.ChipClassCode = 0x80;
    SetMemoryMap(st);
    st.Settings.CtrlFlags2 = 0x50;  // erase and write EEP data
  });
  constexpr size_t kFlashBytes = 16 * 1024;
  constexpr size_t kEepKeyAt = project_layout::kMainKeyAt + project_layout::MainSectionSize(kFlashBytes) + 3 + 2;
  const std::map<size_t, uint8_t> edits{{5, 0xA5}, {6, 0x5A}};  // over erased bytes
  uint32_t sum = StoredSum(file);
  for (const auto& [j, value] : edits) {
    uint8_t& stored = file.at(kEepKeyAt + 1 + j);
    ASSERT_EQ(stored ^ file[kTableAt + j] ^ file[kEepKeyAt], 0xFF);
    sum -= stored;
    stored ^= 0xFF ^ value;
    sum += stored;
  }
  StoreSum(file, sum);
  ASSERT_EQ(SumOfBytes(file), StoredSum(file));
  WriteBytes(path, file);

  const std::optional<int> status = f.Run({path, "OFF"}, 60s);
  ASSERT_TRUE(status.has_value()) << "the station did not exit";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(fs::exists(f.Path("ResDW.Txt")));
  ASSERT_EQ(f.Units().Stop(), 0);
  for (int unit = 1; unit <= 2; ++unit) {
    const std::string dump = f.DumpDir() + "/COM" + std::to_string(unit);
    EXPECT_EQ(TempDir::Read(dump + ".download"), demo::DemoImage(16)) << "unit " << unit;
    const auto frames = FramesIn(TempDir::Read(dump + ".received"));
    const auto eep = std::find_if(frames.begin(), frames.end(), [](const auto& p) { return p.size() > 8 && p[0] == 0x5A; });
    ASSERT_NE(eep, frames.end()) << "unit " << unit << " was sent no EEP block";
    for (const auto& [j, value] : edits) EXPECT_EQ((*eep)[8 + j], value) << "unit " << unit << ", EEP byte " << j;
  }
}

}  // namespace
}  // namespace zek::testing
