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
#include <optional>
#include <set>
#include <span>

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

// Runs the project from the command line: it loads, the run ends well, and
// every unit was given `image`.
void ExpectDownloaded(StationFolder& f, const std::string& path, const std::vector<uint8_t>& image) {
  const std::optional<int> status = f.Run({path, "OFF"}, 60s);
  ASSERT_TRUE(status.has_value()) << "the station did not exit";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(fs::exists(f.Path("ResDW.Txt")));
  ASSERT_EQ(f.Units().Stop(), 0);
  for (int unit = 1; unit <= 2; ++unit)
    EXPECT_EQ(TempDir::Read(f.DumpDir() + "/COM" + std::to_string(unit) + ".download"), image) << "unit " << unit;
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

// The demo project written by the station, with its own object name
// where one is given.
std::vector<uint8_t> DemoProjectNamed(const std::string& path, const std::optional<std::string>& object_name) {
  return WrittenProject(path, [&object_name](StationState& st) {
    demo::PrepareDemoProject(st, kDemoKB);
    if (object_name) st.ObjectFileName = *object_name;
  });
}

struct LongerNameCase {
  const char* name;
  friend void PrintTo(const LongerNameCase& c, std::ostream* os) { *os << c.name; }
  std::string object_name;  // empty: the demo project's
  size_t first_zero;        // of the header's name field: its end raised by one
  uint8_t added;            // the name's byte stored there
};

class LongerHeaderName : public ::testing::TestWithParam<LongerNameCase> {};

// A header name one byte longer than the image's copy, where the image had
// room for a whole character more, or for the lead byte the header gained
// alone: the file's sum kept, the name is not the one the file was
// written with.
TEST_P(LongerHeaderName, IsRefusedAndNothingIsSent) {
  const LongerNameCase& c = GetParam();
  StationFolder f(2);
  const std::string path = f.Path("longer.RQT");
  std::vector<uint8_t> file =
      DemoProjectNamed(path, c.object_name.empty() ? std::nullopt : std::optional<std::string>(c.object_name));
  ASSERT_EQ(file.at(c.first_zero), 0);
  ASSERT_NE(file.at(c.first_zero - 1), 0);
  file[c.first_zero] = c.added ^ project_layout::kNameKey;
  StoreSum(file, SumOfBytes(file));
  WriteBytes(path, file);
  ExpectRefusedAndNothingSent(f, path);
}

// "BF7106AM28-TBBX" in a 16-byte image field; 47 bytes in a 48-byte one.
INSTANTIATE_TEST_SUITE_P(
    Names, LongerHeaderName,
    ::testing::Values(LongerNameCase{"ChipName", "", project_layout::kChipNameAt + 15, '<'},
                      LongerNameCase{"ObjectName", std::string(47, 'o'), project_layout::kObjectNameAt + 47, '<'},
                      LongerNameCase{"ChipNameWithALoneLeadByte", "", project_layout::kChipNameAt + 15, 0xB0}),
    [](const auto& info) { return std::string(info.param.name); });

// The configuration image of a written file.
std::vector<uint8_t> StoredConfigImage(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> image(layout::kImageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = ConfigByte(file, i);
  return image;
}

// Stores the image back, sealed anew, under the file's own table and key.
void StoreConfigImage(std::vector<uint8_t>& file, std::vector<uint8_t> image) {
  SealImage(image);
  for (size_t i = 0; i < image.size(); ++i) file[kConfigAt + i] = image[i] ^ file[kTableAt + i] ^ file[kConfigKeyAt];
}

// A name field: its GBK bytes (under the key in the header), then zeros.
void PutName(std::span<uint8_t> field, const std::string& gbk, uint8_t key) {
  for (size_t i = 0; i < field.size(); ++i) field[i] = i < gbk.size() ? static_cast<uint8_t>(gbk[i]) ^ key : 0;
}

struct WrittenNameCase {
  const char* name;
  friend void PrintTo(const WrittenNameCase& c, std::ostream* os) { *os << c.name; }
  std::optional<std::string> object_name;  // the station's, UTF-8; unset: the demo's
  // The names another writer put in the header and the image, GBK; unset:
  // as the station wrote them.
  std::optional<std::string> header_chip, image_chip, header_object, image_object;
};

class WrittenName : public ::testing::TestWithParam<WrittenNameCase> {};

// Names as the station and other writers make them in normal use: cut at a
// field's width inside a character, at whole characters, ending the
// header's copy at the key character, empty. Such a project loads and its
// images reach the units.
TEST_P(WrittenName, LoadsAndDownloads) {
  const WrittenNameCase& c = GetParam();
  StationFolder f(2);
  const std::string path = f.Path("named.RQT");
  std::vector<uint8_t> file = DemoProjectNamed(path, c.object_name);
  const std::span<uint8_t> bytes(file);
  std::vector<uint8_t> image = StoredConfigImage(file);
  const auto put = [](std::span<uint8_t> field, const std::optional<std::string>& gbk, uint8_t key) {
    if (gbk) PutName(field, *gbk, key);
  };
  put(bytes.subspan(project_layout::kChipNameAt, project_layout::kChipNameWidth), c.header_chip,
      project_layout::kNameKey);
  put(bytes.subspan(project_layout::kObjectNameAt, project_layout::kObjectNameWidth), c.header_object,
      project_layout::kNameKey);
  put(std::span(image).subspan(layout::kChipName, layout::kChipNameWidth), c.image_chip, 0);
  put(std::span(image).subspan(layout::kObjectFileName, layout::kObjectFileNameWidth), c.image_object, 0);
  StoreConfigImage(file, image);
  StoreSum(file, SumOfBytes(file));
  WriteBytes(path, file);
  ExpectDownloaded(f, path, demo::DemoImage(kDemoKB));
}

const std::string kCutObjectName = std::string(47, 'o') + "\xB9";

INSTANTIATE_TEST_SUITE_P(
    Names, WrittenName,
    ::testing::Values(
        WrittenNameCase{"ObjectNameCutInsideACharacterInBothFields", {}, {}, {}, kCutObjectName, kCutObjectName},
        WrittenNameCase{"ObjectNameWithALeadByteWhereTheHeadersFieldEnds", {}, {}, {}, kCutObjectName,
                        std::string(47, 'o')},
        WrittenNameCase{"ChipNameStoppedShortOfADoubleByteCharacter", {}, "BF7106AM28-TBBX\xD0\xBE", {}, {}, {}},
        WrittenNameCase{"ObjectNameContainingTheKeyCharacter", "demo=1.hex", {}, {}, {}, {}},
        WrittenNameCase{"EmptyObjectName", "", {}, {}, {}, {}}),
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
  ASSERT_NO_FATAL_FAILURE(ExpectDownloaded(f, path, demo::DemoImage(16)));
  for (int unit = 1; unit <= 2; ++unit) {
    const auto frames = FramesIn(TempDir::Read(f.DumpDir() + "/COM" + std::to_string(unit) + ".received"));
    const auto eep = std::find_if(frames.begin(), frames.end(), [](const auto& p) { return p.size() > 8 && p[0] == 0x5A; });
    ASSERT_NE(eep, frames.end()) << "unit " << unit << " was sent no EEP block";
    for (const auto& [j, value] : edits) EXPECT_EQ((*eep)[8 + j], value) << "unit " << unit << ", EEP byte " << j;
  }
}

}  // namespace
}  // namespace zek::testing
