// The read-out saves while unit 1 reads a chip back: refused with the busy
// line before their dialog, so no half-read image is written as if whole;
// the saves of the loaded image go on working. Once the read has ended the
// read-out saves write the chip's data.

#include <QAction>
#include <QToolButton>
#include <filesystem>
#include <ostream>

#include "station/data/format.h"
#include "tests/window/unit_one_fixture.h"

namespace zek::testing {
namespace {

constexpr size_t kFlashBytes = 16 * 1024;  // BF7612BM20-SJBX
constexpr size_t kEepBytes = 1024;
constexpr char kBusyLine[] = "> 10:15:02 Programmer 1 is busy, please wait!";

struct ReadOutCase {
  const char* name;
  void (TProgramZEKFrm::*read)();
  int replies_before_save;  // of the read, so that it is still running
  QAction* TProgramZEKFrm::*save;
  const char* saved_box;
  bool eep;
  friend void PrintTo(const ReadOutCase& c, std::ostream* os) { *os << c.name; }
};

class ReadOutSaveTest : public UnitOneTest, public ::testing::WithParamInterface<ReadOutCase> {
 protected:
  void SetUp() override {
    StartWithUnit();
    std::vector<uint8_t> flash(kFlashBytes), eep(kEepBytes);
    for (size_t i = 0; i < flash.size(); ++i) flash[i] = static_cast<uint8_t>(i * 5 + (i >> 10));
    for (size_t i = 0; i < eep.size(); ++i) eep[i] = static_cast<uint8_t>(i * 3 + 1);
    ASSERT_TRUE(unit.Chip().ProgramFlash(0, flash, kFlashBytes));
    unit.Chip().WriteEeprom(0, eep, kEepBytes);
    files.Answer(dir.Write("loaded.bin", std::vector<uint8_t>(0x400, 0x6C)));
    form().SpdBtnOpen->click();
    files.asked.clear();
    boxes.shown.clear();
    MarkMemo();
  }
  std::vector<uint8_t> ChipData() {
    const auto data = GetParam().eep ? unit.Chip().Eeprom().first(kEepBytes) : unit.Chip().Flash().first(kFlashBytes);
    return {data.begin(), data.end()};
  }
  void Save(QAction* TProgramZEKFrm::*item, const std::string& path) {
    files.Answer(path, 1);
    (form().*item)->trigger();
  }
};

TEST_P(ReadOutSaveTest, IsRefusedWhileTheReadRunsAndSavesTheChipAfterIt) {
  const ReadOutCase& c = GetParam();
  (form().*c.read)();
  for (int i = 0; i < c.replies_before_save; ++i) ASSERT_TRUE(DeliverReplies());
  ASSERT_EQ(st().PortBusy[0], 1);
  MarkMemo();

  const std::string early = dir.File("early.bin");
  Save(c.save, early);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{kBusyLine}));
  EXPECT_TRUE(files.asked.empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(early));
  files.answers.clear();

  // What is loaded, no read changes: its saves work meanwhile.
  Save(&TProgramZEKFrm::SaveFile1, dir.File("image.bin"));
  Save(&TProgramZEKFrm::SaveEepData1, dir.File("eep.bin"));
  EXPECT_EQ(TempDir::Read(dir.File("image.bin")).size(), kFlashBytes);
  EXPECT_EQ(TempDir::Read(dir.File("eep.bin")).size(), kEepBytes);
  EXPECT_EQ(st().PortBusy[0], 1);

  DeliverAll();
  ASSERT_EQ(st().PortBusy[0], 0);
  boxes.shown.clear();
  const std::string late = dir.File("late.bin");
  Save(c.save, late);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Format(c.saved_box, {late})});
  EXPECT_EQ(TempDir::Read(late), ChipData());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ReadOutSaveTest,
    ::testing::Values(ReadOutCase{"MainMemory", &TProgramZEKFrm::SpeedButtonRDClick, 2,
                                  &TProgramZEKFrm::SaveReadOutData1,
                                  "Read out Main Data has been saved to file of \"%s\".", false},
                      ReadOutCase{"EepData", &TProgramZEKFrm::ReadChipEepData1Click, 0,
                                  &TProgramZEKFrm::SaveReadOutEEP1, "Read EEP dtat has been saved to file of \"%s\"!",
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zek::testing
