// A close the close-time log refuses changes nothing: the ports stay open,
// the units stay identified and working, the information log keeps its
// lines; once the log is mended the close goes ahead as always. Three
// simulated units in the slots, in-process.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "station/window/edition_texts.h"
#include "station/window/log_cfg_form.h"
#include "station/window/radio_group.h"
#include "tests/support/sim_link.h"
#include "tests/support/text_lines.h"
#include "tests/window/chip_choice.h"
#include "tests/window/unit_replies.h"
#include "tests/window/window_fixture.h"
#include "tools/demo-station/demo_project.h"

namespace zek::testing {
namespace {

constexpr int kUnits = 3;

class CloseRefusalTest : public WindowTest {
 protected:
  // Shows the window (its start-up runs) and puts the units in the slots.
  void ShowWithUnits(const std::vector<std::string>& arguments = {}) {
    Create(arguments);
    form().show();
    for (int slot = 0; slot < kUnits; ++slot) {
      units_[slot] = std::make_unique<sim::SimUnit>();
      ports_[slot] = std::make_unique<SimCommPort>(*units_[slot], slot, timeline_);
      ports_[slot]->SetCommName("COM" + std::to_string(slot + 1));
      form().PortList().AddItem(ports_[slot]->CommName());
      st().PortComm[slot] = ports_[slot].get();
      st().PortConnected[slot] = 1;
    }
    st().PortSlotCount = kUnits;
    st().DevicesFound = kUnits;
    form().Memo().Flush();
  }
  // A part chosen through the chip dialog and an image taken as loaded.
  void ChooseChipAndImage() {
    ScriptChipDialog(dialogs, {"BF7612BM20-SJBX"}, Close::Ok);
    form().DevButton->click();
    dialogs.script = nullptr;
    st().FileLoaded = 1;
  }
  // An operator-named log, chosen through the log settings dialog.
  void ChooseUserLog(const std::string& name) {
    dialogs.script = [&](QDialog& d) {
      auto& log = dynamic_cast<TLogCfgForm&>(d);
      log.CheckBoxLog->setChecked(true);
      log.RadioGrpCreat->SetItemIndex(1);
      log.EditLogName->setText(QString::fromStdString(name));
      log.OK->click();
    };
    form().COnfigLogFile1->trigger();
    dialogs.script = nullptr;
  }
  SimCommPort& Port(int slot) { return *ports_[slot]; }
  // Hands every slot's unit output to the window for `rounds` turns (a
  // turn: what each unit has answered so far); -1: until none is left.
  void Deliver(int rounds = -1) {
    for (int round = 0; rounds < 0 || round < rounds; ++round) {
      bool any = false;
      for (int slot = 0; slot < kUnits; ++slot) {
        any = HandToWindow(form(), *ports_[slot], slot) > 0 || any;
      }
      if (!any) break;
    }
    form().Memo().Flush();
  }
  int Count(const std::vector<std::string>& lines, const std::string& ending) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
    }));
  }
  // Every unit is still there: port open, identified, idle.
  void ExpectUnitsReady() {
    for (int slot = 0; slot < kUnits; ++slot) {
      EXPECT_TRUE(Port(slot).IsOpen()) << slot;
      EXPECT_EQ(st().PortConnected[slot], 1) << slot;
      EXPECT_EQ(st().PortBusy[slot], 0) << slot;
    }
    EXPECT_EQ(st().DevicesFound, kUnits);
  }
  // The download of every unit, to its end.
  void DownloadToAll() {
    const size_t before = MemoLines().size();
    form().SpdBtnDownLoad->click();
    Deliver();
    const std::vector<std::string> lines = MemoLines();
    EXPECT_EQ(Count(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), "Download Success!"),
              kUnits);
    ExpectUnitsReady();
  }
  std::vector<std::string> Summary() {
    std::vector<std::string> lines{form().Texts().S(Tx::CloseSetupLine)};
    for (const std::string& line : form().CfgInfoLines()) lines.push_back(line);
    return lines;
  }

 private:
  std::vector<SentCommand> timeline_;
  std::array<std::unique_ptr<sim::SimUnit>, kUnits> units_;
  std::array<std::unique_ptr<SimCommPort>, kUnits> ports_;
};

struct CloseWay {
  const char* name;
  void (*close)(TProgramZEKFrm& form);
  friend void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }
};

class CloseWayTest : public CloseRefusalTest, public ::testing::WithParamInterface<CloseWay> {};

// Refused while the units download: they finish, a later download works,
// and the information log is as it was. Mended, the same way closes, and
// the log holds the lines with the summary once.
TEST_P(CloseWayTest, RefusedByTheLogChangesNothingAndClosesOnceMended) {
  ShowWithUnits();
  ChooseChipAndImage();
  ChooseUserLog(dir.File("missing/user.log"));
  form().SpdBtnDownLoad->click();
  Deliver(2);
  for (int slot = 0; slot < kUnits; ++slot) ASSERT_EQ(st().PortBusy[slot], 1) << slot;
  const std::vector<std::string> memo = MemoLines();
  boxes.shown.clear();

  GetParam().close(form());
  form().Memo().Flush();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(boxes.shown[0].text.empty());
  EXPECT_FALSE(form().Closed());
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(MemoLines(), memo);
  for (int slot = 0; slot < kUnits; ++slot) EXPECT_TRUE(Port(slot).IsOpen()) << slot;
  Deliver();
  EXPECT_EQ(Count(MemoLines(), "Download Success!"), kUnits);
  ExpectUnitsReady();
  DownloadToAll();
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));

  ChooseUserLog(dir.File("user.log"));
  const std::vector<std::string> before = MemoLines();
  boxes.shown.clear();
  GetParam().close(form());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(form().Closed());
  EXPECT_FALSE(form().isVisible());
  for (int slot = 0; slot < kUnits; ++slot) EXPECT_FALSE(Port(slot).IsOpen()) << slot;
  std::vector<std::string> expected = before;
  for (const std::string& line : Summary()) expected.push_back(line);
  EXPECT_EQ(MemoLines(), expected);
  EXPECT_EQ(ReadLines(dir.File("user.log")), expected);
  EXPECT_EQ(Count(expected, form().Texts().S(Tx::CloseSetupLine)), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CloseWayTest,
                         ::testing::Values(CloseWay{"ExitButton", [](TProgramZEKFrm& f) { f.SpdBtnExit->click(); }},
                                           CloseWay{"ExitMenu", [](TProgramZEKFrm& f) { f.Exit1->trigger(); }},
                                           CloseWay{"CloseBox", [](TProgramZEKFrm& f) { f.close(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The command-line run closes itself once every download succeeded; a log
// that refuses it leaves the run as a box would: its text is a line of the
// information log, the station stays open, and the units still work.
TEST_F(CloseRefusalTest, CommandLineCloseRefusedKeepsTheUnitsWorking) {
  const std::string project = dir.File("demo.RQT");
  demo::WriteDemoProject(project, 96);
  ShowWithUnits({project, "OFF"});
  form().Timer2Timer();
  ChooseUserLog(dir.File("missing/user.log"));
  Deliver();
  ASSERT_EQ(st().DownloadsDone, kUnits);
  const std::vector<std::string> memo = MemoLines();
  form().Timer1Timer();
  form().Memo().Flush();
  EXPECT_EQ(ReadLines(dir.File("ResDW.Txt")), std::vector<std::string>{"Download Success"});
  EXPECT_FALSE(form().Closed());
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), memo.size() + 1);
  EXPECT_TRUE(std::equal(memo.begin(), memo.end(), lines.begin()));
  for (int slot = 0; slot < kUnits; ++slot) EXPECT_TRUE(Port(slot).Unit().Offline()) << slot;
  ExpectUnitsReady();
  DownloadToAll();
}

// A stop signal or a lost display ends the process whatever the log says:
// a close the log refuses still closes the ports, after they sent what
// they were given.
TEST_F(CloseRefusalTest, StopFromOutsideClosesThePortsEvenWhenTheLogRefuses) {
  ShowWithUnits();
  ChooseUserLog(dir.File("missing/user.log"));
  form().StopFromOutside();
  EXPECT_FALSE(form().Closed());
  for (int slot = 0; slot < kUnits; ++slot) EXPECT_FALSE(Port(slot).IsOpen()) << slot;
}

TEST_F(CloseRefusalTest, CloseAtExitClosesThePortsEvenWhenTheLogRefuses) {
  ShowWithUnits();
  ChooseUserLog(dir.File("missing/user.log"));
  EXPECT_ANY_THROW(form().FormCloseAtExit());
  EXPECT_FALSE(form().Closed());
  for (int slot = 0; slot < kUnits; ++slot) EXPECT_FALSE(Port(slot).IsOpen()) << slot;
}

}  // namespace
}  // namespace zek::testing
