// The port list and the two buttons that close and re-open the ports,
// through the real window against simulated units on all ten slots: a
// saved list comes back whole, and neither button cuts off working units.

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sim_link.h"
#include "tests/window/chip_choice.h"
#include "tests/window/unit_replies.h"
#include "tests/window/window_fixture.h"

namespace zek::testing {
namespace {

using Names = std::vector<std::string>;

Names Ports(int count) {
  Names names;
  for (int i = 1; i <= count; ++i) names.push_back("COM" + std::to_string(i));
  return names;
}

// A started window whose ten slots lead to simulated units, all ports
// closed; the device scan lists what `scanned` holds.
class SimUnitsWindow : public WindowTest {
 protected:
  void SetUp() override {
    Start();
    for (int slot = 0; slot < kPortSlots; ++slot) {
      units_[slot] = std::make_unique<sim::SimUnit>(sim::UnitConfig{.serial = static_cast<uint32_t>(slot + 1)});
      ports_[slot] = std::make_unique<SimCommPort>(*units_[slot], slot, timeline_);
      ports_[slot]->ClosePort();
      st().PortComm[slot] = ports_[slot].get();
    }
    st().PortScan = [this] { return scanned; };
  }
  // The window goes before the ports and units its slots lead to.
  void TearDown() override { program.reset(); }

  // The operator's search: the list re-read, then every listed port probed
  // and the units' answers taken in.
  void FreshAndFind() {
    form().BitBtnFresh->click();
    form().BitBtnFindCOM->click();
    DeliverAll();
  }

  // A chip of 128 KiB chosen and an image taken as loaded.
  void TakeChipAndImage() {
    ScriptChipDialog(dialogs, {"BS32G030CBT6"}, Close::Ok);
    form().DevButton->click();
    for (uint32_t i = 0; i < 128 * 1024; ++i) st().MainBuffer[i] = static_cast<uint8_t>(i * 13 + 5);
    st().FileLoaded = 1;
  }

  // Hands the slot's pending output to the window's receive handler until
  // the window sends its next command; false when nothing was pending.
  bool AnswerOne(int slot) {
    SimCommPort& port = *ports_[slot];
    const size_t sent = port.Sent().size();
    bool any = false;
    while (port.Sent().size() == sent && HandToWindow(form(), port, slot, 700, 700) > 0) any = true;
    return any;
  }
  void DeliverAll() {
    for (bool any = true; any;) {
      any = false;
      for (int slot = 0; slot < kPortSlots; ++slot) any = AnswerOne(slot) || any;
    }
  }

  // Every unit of the first `count` slots holds the whole image.
  void ExpectDownloadedTo(int count) {
    for (int slot = 0; slot < kPortSlots; ++slot) {
      SCOPED_TRACE(slot);
      const sim::StoredDownload& d = units_[slot]->Download();
      EXPECT_EQ(d.Complete(), slot < count);
      EXPECT_EQ(st().PortBusy[slot], 0);
      if (slot >= count) continue;
      ASSERT_EQ(d.ImageBytes(), 128u * 1024u);
      EXPECT_TRUE(std::equal(d.Main().begin(), d.Main().begin() + 128 * 1024, st().MainBuffer.begin()));
    }
  }

  sim::SimUnit& Unit(int slot) { return *units_[slot]; }
  SimCommPort& Port(int slot) { return *ports_[slot]; }

  Names scanned;

 private:
  std::array<std::unique_ptr<sim::SimUnit>, kPortSlots> units_{};
  std::array<std::unique_ptr<SimCommPort>, kPortSlots> ports_{};
  std::vector<SentCommand> timeline_;
};

class SavedPortList : public SimUnitsWindow, public ::testing::WithParamInterface<int> {};

// A list of N units saved to the connection file comes back from it alone
// (the scan then finds nothing): every unit in its slot, N slots, and a
// download reaches each of them.
TEST_P(SavedPortList, ComesBackWholeAndEveryUnitTakesTheDownload) {
  const int count = GetParam();
  scanned = Ports(count);
  FreshAndFind();
  ASSERT_EQ(st().DevicesFound, count);
  boxes.shown.clear();
  form().SaveCOMConfigtoFile1->trigger();
  EXPECT_EQ(BoxTexts(), Names{"当前的串口信息已保存！"});

  scanned.clear();
  st().PortSlotCount = 0;
  FreshAndFind();
  Names sorted = Ports(count);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(form().PortList().Items(), sorted);
  EXPECT_EQ(st().PortSlotCount, count);
  EXPECT_EQ(st().DevicesFound, count);
  for (int slot = 0; slot < kPortSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(st().PortConnected[slot], slot < count ? 1 : 0);
    EXPECT_EQ(Port(slot).IsOpen(), slot < count);
    if (slot < count) {
      EXPECT_EQ(Port(slot).CommName(), sorted[static_cast<size_t>(slot)]);
    }
  }

  TakeChipAndImage();
  form().SpdBtnDownLoad->click();
  DeliverAll();
  ExpectDownloadedTo(count);
  const std::vector<std::string> lines = MemoLines();
  for (int slot = 0; slot < count; ++slot) {
    const std::string done = "> 10:15:02 C" + std::to_string(slot + 1) + ": Download Success!";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), done), 1) << done;
  }
}

INSTANTIATE_TEST_SUITE_P(Units, SavedPortList, ::testing::Values(1, 5, 7, 10),
                         [](const auto& info) { return std::to_string(info.param); });

struct PortButtonCase {
  const char* name;
  QPushButton* TProgramZEKFrm::*button;
};

class PortButtonWhileBusy : public SimUnitsWindow, public ::testing::WithParamInterface<PortButtonCase> {};

// Three units a few blocks into a download: the button is refused with the
// busy line, no port is closed, re-opened or sent to, the list and the
// units stay as they were, and the download then ends on every unit.
TEST_P(PortButtonWhileBusy, IsRefusedAndTheDownloadEnds) {
  scanned = Ports(3);
  FreshAndFind();
  ASSERT_EQ(st().DevicesFound, 3);
  TakeChipAndImage();
  form().SpdBtnDownLoad->click();
  for (int round = 0; round < 4; ++round)
    for (int slot = 0; slot < 3; ++slot) AnswerOne(slot);
  ASSERT_EQ(st().PortBusy[0], 1);
  const std::vector<size_t> sent = {Port(0).Sent().size(), Port(1).Sent().size(), Port(2).Sent().size()};
  const Names items = form().PortList().Items();
  const size_t lines_before = MemoLines().size();
  boxes.shown.clear();

  (form().*GetParam().button)->click();
  const std::vector<std::string> lines = MemoLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(lines_before), lines.end()),
            Names{"> 10:15:02 Programmer 1 is busy, please wait!"});
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(form().PortList().Items(), items);
  EXPECT_EQ(st().PortSlotCount, 3);
  EXPECT_EQ(st().DevicesFound, 3);
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(Port(slot).IsOpen());
    EXPECT_EQ(Port(slot).Sent().size(), sent[static_cast<size_t>(slot)]);
    EXPECT_EQ(st().PortConnected[slot], 1);
    EXPECT_EQ(st().PortBusy[slot], 1);
  }

  DeliverAll();
  ExpectDownloadedTo(3);
  const std::vector<std::string> after = MemoLines();
  for (int slot = 0; slot < 3; ++slot) {
    const std::string done = "> 10:15:02 C" + std::to_string(slot + 1) + ": Download Success!";
    EXPECT_EQ(std::count(after.begin(), after.end(), done), 1) << done;
  }
  for (const std::string& line : after) EXPECT_EQ(line.find("No device was found"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Buttons, PortButtonWhileBusy,
                         ::testing::Values(PortButtonCase{"FreshDevice", &TProgramZEKFrm::BitBtnFresh},
                                           PortButtonCase{"FindDevice", &TProgramZEKFrm::BitBtnFindCOM}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list's save touches no port: it works while units download.
TEST_F(SimUnitsWindow, TheListSaveWorksWhileUnitsWork) {
  scanned = Ports(3);
  FreshAndFind();
  TakeChipAndImage();
  form().SpdBtnDownLoad->click();
  AnswerOne(1);
  ASSERT_EQ(st().PortBusy[1], 1);
  boxes.shown.clear();
  form().SaveCOMConfigtoFile1->trigger();
  EXPECT_EQ(BoxTexts(), Names{"当前的串口信息已保存！"});
  const std::string saved = "[Customers]\nCustomer=AUTO\n[Connection]\nTotDev=3\nDev1=COM1\nDev2=COM2\nDev3=COM3\n";
  EXPECT_EQ(TempDir::Read(dir.File("ConfigZEK.ini")), std::vector<uint8_t>(saved.begin(), saved.end()));
  DeliverAll();
  ExpectDownloadedTo(3);
}

// Once the units are idle again both buttons work: Find re-opens and
// probes every listed port.
TEST_F(SimUnitsWindow, BothButtonsWorkOnceTheUnitsAreIdle) {
  scanned = Ports(3);
  FreshAndFind();
  TakeChipAndImage();
  form().SpdBtnDownLoad->click();
  DeliverAll();
  const size_t sent = Port(2).Sent().size();
  scanned = Ports(2);
  FreshAndFind();
  EXPECT_EQ(st().PortSlotCount, 2);
  EXPECT_EQ(st().DevicesFound, 2);
  EXPECT_FALSE(Port(2).IsOpen());
  EXPECT_EQ(Port(2).Sent().size(), sent);
  EXPECT_EQ(Port(1).Sent().back(), (Bytes{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace zek::testing
