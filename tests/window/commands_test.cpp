// Operation commands through the window's handlers, menu items and keys.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

#include "station/data/format.h"
#include "station/link/control_settings.h"
#include "station/link/operation_states.h"
#include "tests/window/station_units_fixture.h"

namespace zek::testing {
namespace {

using Handler = void (TProgramZEKFrm::*)();

// A handler called directly, and whether it asks for a loaded file before it asks for a chip.
struct GuardCase {
  const char* name;
  Handler handler;
  bool needs_file;
};

class CommandGuards : public StationUnitsTest, public ::testing::WithParamInterface<GuardCase> {};

// Calls the handler twice: first with nothing loaded, then with a file marked as loaded but no
// chip chosen.
TEST_P(CommandGuards, FileFirstThenChipAndNothingStarts) {
  const GuardCase& c = GetParam();
  // Slots 0 and 1 are bound and two slots are counted, so any refusal comes from the guards and
  // not from missing units.
  StartWithUnits({0, 1}, 2);
  boxes.shown.clear();
  (form().*c.handler)();
  const char* first = c.needs_file ? "Please load object file!" : "Please select the chip type!";
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The box must be an information box, and it must be the only one shown.
  EXPECT_EQ(boxes.shown[0].kind, "information");
  EXPECT_EQ(boxes.shown[0].text, first);

  // The file flag is set directly, so only the chip guard is left; for handlers that need no file
  // this repeats the first call.
  st().FileLoaded = 1;
  boxes.shown.clear();
  (form().*c.handler)();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please select the chip type!"}));
  // Neither guard logs a line, sends a code or leaves slot 0 busy or out of its idle state.
  EXPECT_TRUE(NewLines().empty());
  EXPECT_TRUE(NothingSent());
  EXPECT_EQ(st().PortState[0], kStateIdle);
  EXPECT_EQ(st().PortBusy[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CommandGuards,
    ::testing::Values(GuardCase{"Download", &TProgramZEKFrm::SpdBtnDownLoadClick, true},
                      GuardCase{"AutoProgram", &TProgramZEKFrm::AutoSpdBtnClick, true},
                      GuardCase{"Blank", &TProgramZEKFrm::SpdBtnBlankClick, false},
                      GuardCase{"Erase", &TProgramZEKFrm::SpdBtnEraseClick, false},
                      GuardCase{"Program", &TProgramZEKFrm::SpdBtnProgClick, true},
                      GuardCase{"Verify", &TProgramZEKFrm::SpdBtnVerifyClick, true},
                      GuardCase{"VerifyEep", &TProgramZEKFrm::VerifyChipEEPData1Click, true},
                      GuardCase{"WriteEep", &TProgramZEKFrm::WriteChipEepData1Click, true},
                      GuardCase{"Protect", &TProgramZEKFrm::ProtectChip1Click, false},
                      GuardCase{"WriteOption", &TProgramZEKFrm::WriteChipOption1Click, false},
                      GuardCase{"ReadChipID", &TProgramZEKFrm::ReadChipIDInfo1Click, false},
                      GuardCase{"ReadChipInfo", &TProgramZEKFrm::ReadChipInfoMemory1Click, false},
                      GuardCase{"ReadChipOption", &TProgramZEKFrm::ReadChipOption1Click, false},
                      GuardCase{"ReadMemory", &TProgramZEKFrm::SpeedButtonRDClick, false},
                      GuardCase{"ReadEep", &TProgramZEKFrm::ReadChipEepData1Click, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the command table, run from its menu item on units 1 and 2.
struct TableCase {
  const char* name;
  // Member pointer to the menu action that is triggered.
  QAction* TProgramZEKFrm::*item;
  // Expected shortcut text, or "" for an item with none.
  const char* shortcut;
  // Whether a blank line comes before the control settings line.
  bool empty_line;
  // Whether the dashed separator follows the control settings line.
  bool separator;
  const char* slot_line;     // "%d" is the unit number; may be null
  const char* starter_line;  // port-tagged; may be null
  // The one command code each of the two slots must be sent.
  int code;
  // The state each slot must be left in.
  uint8_t state;
  // The TimeGauge value the command must leave.
  uint8_t time_gauge;
};

class CommandTable : public StationUnitsTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(CommandTable, LogsAndSendsPerEligibleUnit) {
  const TableCase& c = GetParam();
  StartWithUnits({0, 1}, 2);
  TakeChipAndFile();
  QAction* item = form().*c.item;
  // The shortcut is checked as text, so "" means the action has no shortcut.
  EXPECT_EQ(item->shortcut().toString().toStdString(), c.shortcut);
  // TimeGauge is preset to the opposite value (0 when 1 is expected), so the check below shows
  // that the command set it.
  st().TimeGauge = 1 - c.time_gauge;
  item->trigger();
  EXPECT_EQ(st().TimeGauge, c.time_gauge);

  // Expected log order: optional blank line, control settings line, optional separator, then for
  // each unit its slot line followed by its port-tagged starter line.
  std::vector<std::string> expected;
  if (c.empty_line) expected.push_back("");
  expected.push_back(ControlSettingLine(st()));
  if (c.separator) expected.push_back(">--------------------------------------------");
  for (int unit = 1; unit <= 2; ++unit) {
    // Format puts the unit number in place of %d, so unit 2 gives "Chip 2 : ..." or "Programmer 2
    // : ...".
    if (c.slot_line) expected.push_back("> 10:15:02 " + Format(c.slot_line, {unit}));
    if (c.starter_line) expected.push_back(Format("> 10:15:02 C%d: ", {unit}) + c.starter_line);
  }
  EXPECT_EQ(NewLines(), expected);
  // Each slot got exactly one code, its state and a busy flag of 1.
  for (int slot : {0, 1}) {
    EXPECT_EQ(Codes(slot), (std::vector<int>{c.code})) << "slot " << slot;
    EXPECT_EQ(st().PortState[slot], c.state);
    EXPECT_EQ(st().PortBusy[slot], 1);
  }
  EXPECT_TRUE(boxes.shown.size() <= 1u);  // only start-up's firmware note
}

// Protect and WriteOption share both their code and kStateProtect, and only Download, Program and
// WriteEep leave TimeGauge at 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandTable,
    ::testing::Values(
        TableCase{"Download", &TProgramZEKFrm::Download1, "F4", false, false,
                  "Programmer %d : Start to download data......", nullptr, 0x53, kStateDownloadStart, 0},
        TableCase{"AutoProgram", &TProgramZEKFrm::AutoProgram1, "F5", false, true,
                  "Chip %d : Start Auto-Programming, do chip blank checking......", "Do Chip blank checking......",
                  0x9305, kStateBlankCheck, 1},
        TableCase{"Blank", &TProgramZEKFrm::ChipBlankCheck1, "F6", true, false, nullptr,
                  "Do Chip blank checking......", 0x9305, kStateBlankCheck, 1},
        TableCase{"Erase", &TProgramZEKFrm::EraseChip1, "F7", true, false, nullptr, "Do Chip Erasing......", 0x9303,
                  kStateErase, 1},
        TableCase{"Program", &TProgramZEKFrm::Programming1, "F8", true, false, nullptr,
                  "Starting Data programming......", 0x95, kStateProgram, 0},
        TableCase{"Verify", &TProgramZEKFrm::VeriufyDownload1, "F9", true, false, nullptr,
                  "Do Chip data verification......", 0x9355, kStateVerifyMain, 1},
        TableCase{"VerifyEep", &TProgramZEKFrm::VerifyChipEEPData1, "", true, false, nullptr,
                  "Do Chip EEP Data verification......", 0x9356, kStateVerifyEEP, 1},
        TableCase{"WriteEep", &TProgramZEKFrm::WriteChipEepData1, "", true, false,
                  "Chip %d : Do Chip EEP Data Programming......", "Write chip OTP Data ......", 0x96, kStateWriteOTP, 0},
        TableCase{"Protect", &TProgramZEKFrm::ProtectChip1, "", true, false, nullptr,
                  "Write chip protected data......", 0x9353, kStateProtect, 1},
        TableCase{"WriteOption", &TProgramZEKFrm::WriteChipOption1, "", true, false, nullptr,
                  "Write Chip Option Data......", 0x9353, kStateProtect, 1},
        TableCase{"ReadChipID", &TProgramZEKFrm::ReadChipIDInfo1, "Ctrl+I", true, false,
                  "Chip %d : Read Chip ID data......", nullptr, 0x9336, kStateReadChipID, 1},
        TableCase{"ReadChipInfo", &TProgramZEKFrm::ReadChipInfoMemory1, "", true, false,
                  "Chip %d : Read Chip Info Memory......", nullptr, 0x9333, kStateReadChipInfo, 1},
        TableCase{"ReadChipOption", &TProgramZEKFrm::ReadChipOption1, "", true, false,
                  "Chip %d : Read Chip Option Data......", nullptr, 0x9335, kStateReadChipOption, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using Commands = StationUnitsTest;

TEST_F(Commands, BlankCheckSkipsTheBusyUnitBetweenTwoIdleOnes) {
  StartWithUnits({0, 1, 2}, 3);
  TakeChip(0x00, 96, 2048, "DLM8F96");
  form().CollectControlSettings();  // as unit 2's own command took them
  // Lines logged before this point are marked, so NewLines sees only what the click adds.
  MarkMemo();
  // Slot 1 is made busy partway through programming, with 9 bytes received, so the test can show
  // none of this is touched.
  st().PortBusy[1] = 1;
  st().PortState[1] = kStateProgram;
  st().PortRxLen[1] = 9;
  form().SpdBtnBlank->click();
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9305}));
  EXPECT_TRUE(Codes(1).empty());
  EXPECT_EQ(Codes(2), (std::vector<int>{0x9305}));
  EXPECT_EQ(st().PortState[1], kStateProgram);
  EXPECT_EQ(st().PortRxLen[1], 9);
  // Port tags count from 1: slots 0 and 2 log as C1 and C3, and the busy slot logs no line at all.
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"", ControlSettingLine(st()),
                                                  "> 10:15:02 C1: Do Chip blank checking......",
                                                  "> 10:15:02 C3: Do Chip blank checking......"}));
}

TEST_F(Commands, WithoutUnitsOnlyTheDownloadStaysSilent) {
  StartWithUnits({}, 0);
  TakeChipAndFile();
  // With no units the download logs only the control settings line and no error.
  form().SpdBtnDownLoadClick();
  EXPECT_EQ(NewLines(), (std::vector<std::string>{ControlSettingLine(st())}));
  MarkMemo();
  // Erase logs the blank line, the control line and the connect message.
  form().SpdBtnEraseClick();
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"", ControlSettingLine(st()),
                                                  "> 10:15:02 Please connect the device first!"}));
  EXPECT_TRUE(NothingSent());
}

// Every unit downloading: a command that starts on none logs its lines and
// leaves the downloads alone, the gauges that follow their blocks included.
TEST_F(Commands, ACommandThatStartsOnNoUnitLeavesTheTimeGaugeOff) {
  StartWithUnits({0, 1, 2}, 3);
  TakeChipAndFile();
  // All three units are now downloading, and each holds the single download code.
  form().SpdBtnDownLoad->click();
  const std::string control_line = ControlSettingLine(st());
  const std::vector<std::string> no_unit = {"", control_line, "> 10:15:02 Please connect the device first!"};
  const std::vector<std::string> busy = {"> 10:15:02 Programmer 1 is busy, please wait!"};
  // Each action with the lines it must log; the two read-backs, which use unit 1 alone, report it
  // busy instead.
  const std::pair<QAction* TProgramZEKFrm::*, std::vector<std::string>> commands[] = {
      {&TProgramZEKFrm::Download1, {control_line}},
      {&TProgramZEKFrm::AutoProgram1,
       {control_line, ">--------------------------------------------", no_unit.back()}},
      {&TProgramZEKFrm::ChipBlankCheck1, no_unit},
      {&TProgramZEKFrm::EraseChip1, no_unit},
      {&TProgramZEKFrm::Programming1, no_unit},
      {&TProgramZEKFrm::VeriufyDownload1, no_unit},
      {&TProgramZEKFrm::VerifyChipEEPData1, no_unit},
      {&TProgramZEKFrm::WriteChipEepData1, no_unit},
      {&TProgramZEKFrm::ProtectChip1, no_unit},
      {&TProgramZEKFrm::WriteChipOption1, no_unit},
      {&TProgramZEKFrm::ReadChipIDInfo1, no_unit},
      {&TProgramZEKFrm::ReadChipInfoMemory1, no_unit},
      {&TProgramZEKFrm::ReadChipOption1, no_unit},
      {&TProgramZEKFrm::ReadFlash1, busy},
      {&TProgramZEKFrm::ReadChipEepData1, busy}};
  for (const auto& [item, lines] : commands) {
    QAction* action = form().*item;
    SCOPED_TRACE(action->objectName().toStdString());
    MarkMemo();
    action->trigger();
    EXPECT_EQ(NewLines(), lines);
    // No command may switch the gauge on, since none of them started on a unit.
    EXPECT_EQ(st().TimeGauge, 0);
    // Three timer ticks: each gauge stays at progress 1 and each slot keeps only its download code
    // and state.
    for (int tick = 0; tick < 3; ++tick) form().Timer1Timer();
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(form().GaugeOf(slot).Progress(), 1) << "slot " << slot;
      EXPECT_EQ(st().PortState[slot], kStateDownloadStart);
      EXPECT_EQ(Codes(slot), (std::vector<int>{0x53}));
    }
  }
}

TEST_F(Commands, ResetReachesEveryConnectedUnitAndSaysNothing) {
  StartWithUnits({}, 0);
  // With no slots counted, reset sends nothing and logs nothing.
  form().ResetProg1->trigger();
  EXPECT_TRUE(NewLines().empty());
  EXPECT_TRUE(NothingSent());

  // Three slots, with 0 and 2 connected and slot 2 busy erasing.
  st().PortSlotCount = 3;
  st().PortConnected[0] = st().PortConnected[2] = 1;
  st().PortBusy[2] = 1;
  st().PortState[2] = kStateErase;
  form().ResetProg1->trigger();
  // Reset is sent to both connected slots, the busy one included, and leaves slot 2's state as it
  // was.
  EXPECT_EQ(Codes(0), (std::vector<int>{0x8A}));
  EXPECT_TRUE(Codes(1).empty());
  EXPECT_EQ(Codes(2), (std::vector<int>{0x8A}));
  EXPECT_EQ(st().PortState[2], kStateErase);
  EXPECT_TRUE(NewLines().empty());
}

TEST_F(Commands, ReadingMemoryBackUsesUnitOneOnly) {
  StartWithUnits({0, 1, 2}, 3);
  TakeChip(0x00, 96, 2048, "DLM8F96");
  st().TimeGauge = 1;
  form().SpeedButtonRD->click();
  EXPECT_EQ(st().TimeGauge, 0);
  // The read-back goes to slot 0 alone even though slots 1 and 2 are idle.
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9B}));
  EXPECT_TRUE(Codes(1).empty() && Codes(2).empty());
  EXPECT_EQ(st().PortState[0], kStateReadOut);
  // The gauge maximum is the 96 passed as TakeChip's second argument.
  EXPECT_EQ(form().GaugeOf(0).Max(), 96);
  // This read logs the control line before the blank line; the EEP read below logs it last.
  EXPECT_EQ(NewLines(), (std::vector<std::string>{ControlSettingLine(st()), "",
                                                  "> 10:15:02 Chip 1 : Read chip all memory......"}));

  MarkMemo();
  // Slot 0's busy flag is cleared by hand so the EEP read may start; its code is added after the
  // first.
  st().PortBusy[0] = 0;
  st().TimeGauge = 1;
  form().ReadChipEepData1->trigger();
  EXPECT_EQ(st().TimeGauge, 0);
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9B, 0x9C}));
  EXPECT_EQ(st().PortState[0], kStateReadEEP);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"", "> 10:15:02 Chip 1 : Read Chip EEP Data......",
                                                  ControlSettingLine(st())}));
}

// A read-back started over a running operation would take over its
// replies, so unit 1 must be idle as well as connected.
TEST_F(Commands, ReadBackRefusedWhileUnitOneIsAbsentOrBusy) {
  // Only slot 1 is bound, so unit 1 is absent and both reads refuse with the connect message.
  StartWithUnits({1}, 2);
  TakeChip(0x00, 96, 2048, "DLM8F96");
  form().SpeedButtonRDClick();
  form().ReadChipEepData1Click();
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"> 10:15:02 Please connect the device first!",
                                                  "> 10:15:02 Please connect the device first!"}));
  MarkMemo();
  st().PortConnected[0] = 1;
  st().PortBusy[0] = 1;
  st().PortState[0] = kStateVerifyMain;
  // Slot 0's state and timeout are checked afterwards to show that the refused reads left them
  // alone.
  st().PortTimeout[0] = 123;
  form().SpeedButtonRDClick();
  form().ReadChipEepData1Click();
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"> 10:15:02 Programmer 1 is busy, please wait!",
                                                  "> 10:15:02 Programmer 1 is busy, please wait!"}));
  EXPECT_EQ(st().PortState[0], kStateVerifyMain);
  EXPECT_EQ(st().PortTimeout[0], 123);
  EXPECT_TRUE(NothingSent());
}

TEST_F(Commands, SpaceAndEnterStartTheAutoSequenceOnlyWhileItsButtonIsEnabled) {
  StartWithUnits({0}, 1);
  TakeChipAndFile();
  form().InfoMemo->setFocus();
  // A key other than space or Enter starts nothing.
  form().FormKeyPress('a');
  EXPECT_TRUE(NothingSent());

  form().AutoSpdBtn->setEnabled(false);
  form().FormKeyPress(' ');
  form().FormKeyPress('\r');
  EXPECT_TRUE(NothingSent());
  // While the button is disabled the keys do not even move the focus.
  EXPECT_NE(form().focusWidget(), form().Panel1);

  form().AutoSpdBtn->setEnabled(true);
  form().FormKeyPress(' ');
  // Space moves the focus to Panel1 and starts the automatic sequence with the blank-check code.
  EXPECT_EQ(form().focusWidget(), form().Panel1);
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9305}));
  EXPECT_EQ(st().PortAutoSeq[0], 1);

  // The busy flag is cleared so Enter can start a second sequence.
  st().PortBusy[0] = 0;
  form().InfoMemo->setFocus();
  form().FormKeyPress('\r');
  EXPECT_EQ(form().focusWidget(), form().Panel1);
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9305, 0x9305}));
}

TEST_F(Commands, AutoProgramMovesTheFocusBeforeItsGuards) {
  StartWithUnits({0}, 1);
  form().InfoMemo->setFocus();
  // No file is loaded, so the guard refuses, yet the focus has already moved.
  form().AutoSpdBtnClick();
  EXPECT_EQ(form().focusWidget(), form().Panel1);
  EXPECT_EQ(BoxTexts().back(), "Please load object file!");
  EXPECT_TRUE(NothingSent());
}

// The key reaches the focused control too; a focused tool button must not
// run its own command beside the automatic sequence.
TEST_F(Commands, SpaceOrEnterOnAFocusedControlRunsOnlyTheAutoSequence) {
  Create();
  form().show();  // start-up runs from the show event
  // The window is activated so setFocus can give a control focus.
  form().activateWindow();
  BindUnits({0}, 1);
  TakeChipAndFile();
  // Space on the erase button and Return on the program button: neither code may be sent.
  const std::pair<QWidget*, Qt::Key> presses[] = {{form().SpdBtnErase, Qt::Key_Space},
                                                  {form().SpdBtnProg, Qt::Key_Return}};
  for (const auto& [control, key] : presses) {
    st().PortBusy[0] = 0;
    control->setFocus();
    // Events are processed so the focus change takes effect before it is asserted.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control);
    const QString text = key == Qt::Key_Space ? " " : "\r";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(control, &press);
    // The press has already moved the focus to Panel1.
    EXPECT_EQ(QApplication::focusWidget(), form().Panel1);
    // The release goes to the control that now has focus, Panel1, rather than to the button that
    // got the press.
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QApplication::processEvents();
  }
  // Only two blank-check codes arrive, one per press, with no erase or program code.
  EXPECT_EQ(Codes(0), (std::vector<int>{0x9305, 0x9305}));
}

}  // namespace
}  // namespace zek::testing
