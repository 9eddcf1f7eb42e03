// Close: the summary lines, the log file chosen in the log settings
// dialog, and what a failing write does to the close.

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "serial/comm_component.h"
#include "station/window/dialogs.h"
#include "station/window/radio_group.h"
#include "tests/serial/pty_support.h"
#include "tests/window/window_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/pipe_rescue.h"
#include "tests/support/text_lines.h"

namespace zek::testing {
namespace {

// Adds helpers for driving the log settings dialog and starting a shown window to the window
// fixture that every close test shares.
class CloseTest : public WindowTest {
 protected:
  // Chooses the log through the log settings dialog's own controls, as
  // the operator does; false when one of them is missing.
  bool ChooseLog(bool enabled, bool system_named, int mode = 0, const std::string& name = "") {
    // Only the script sets this, so it stays false if the dialog never reaches the runner or any
    // one of its five controls is missing.
    bool found = false;
    dialogs.script = [&](QDialog& d) {
      auto* check = d.findChild<QCheckBox*>("CheckBoxLog");
      auto* naming = d.findChild<RadioGroup*>("RadioGrpCreat");
      auto* modes = d.findChild<RadioGroup*>("RadioGrpMod");
      auto* edit = d.findChild<QLineEdit*>("EditLogName");
      auto* ok = d.findChild<QPushButton*>("OK");
      if (check == nullptr || naming == nullptr || modes == nullptr || edit == nullptr || ok == nullptr) return;
      found = true;
      // The box is checked before the naming, mode and name are set, and only given its final
      // state afterwards, so those three are set with the box on even when the run asks for an
      // unchecked log.
      check->setChecked(true);
      // Index 0 of the naming group is the system-named log and index 1 the user-named one.
      naming->SetItemIndex(system_named ? 0 : 1);
      modes->SetItemIndex(mode);
      edit->setText(QString::fromStdString(name));
      check->setChecked(enabled);
      ok->click();
    };
    // Triggering the menu action opens the dialog through the fixture's runner, which hands it to
    // the script above.
    form().COnfigLogFile1->trigger();
    // The script captures this call's locals by reference, so it is cleared before they go out of
    // scope and cannot drive a later dialog.
    dialogs.script = nullptr;
    return found;
  }
  void StartShown(const EditionTexts* texts = nullptr) {
    Start({}, texts);
    form().show();
  }
  // The file name carries the same time, 10:15:02, that the memo lines are stamped with.
  std::string SystemLog() const { return dir.File("Log/ZEK_2026_12_08_10_15_02.log"); }
};

TEST_F(CloseTest, SummaryLinesFollowTheLogInBothEditions) {
  for (const EditionTexts* edition : {&EnglishEdition(), &ChineseEdition()}) {
    // Each edition gets a fresh program, so the second pass does not close a window that is
    // already closed.
    program.reset();
    StartShown(edition);
    // Counting the lines after start-up limits the comparison to the lines the close adds.
    const size_t before = MemoLines().size();
    EXPECT_TRUE(form().close());
    EXPECT_TRUE(form().Closed());
    std::vector<std::string> expected{edition->S(Tx::CloseSetupLine)};
    for (const std::string& line : form().CfgInfoLines()) expected.push_back(line);
    const std::vector<std::string> lines = MemoLines();
    // Seven is the setup line plus the six configuration lines the edition reports.
    ASSERT_EQ(lines.size(), before + 7);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), expected);
  }
}

TEST_F(CloseTest, StartUpOnlyRunStillWritesTheSystemNamedLog) {
  StartShown();
  ASSERT_TRUE(ChooseLog(true, true));
  EXPECT_TRUE(form().close());
  // Mode 0 writes the memo with no header line, unlike the append case below.
  EXPECT_EQ(ReadLines(SystemLog()), MemoLines());
  EXPECT_GT(MemoLines().size(), 6u);
}

TEST_F(CloseTest, UncheckedLogWritesNothing) {
  StartShown();
  // Mode 2 and a user name are set as well, to show that they count for nothing once the box is
  // unchecked.
  ASSERT_TRUE(ChooseLog(false, false, 2, dir.File("user.log")));
  EXPECT_TRUE(form().close());
  // is_empty throws on a missing path, so this also needs the Log folder to exist.
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("Log")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("user.log")));
}

TEST_F(CloseTest, FailingSystemNamedLogShowsItsBoxAndTheCloseGoesOn) {
  StartShown();
  ASSERT_TRUE(ChooseLog(true, true));
  // A plain file now takes the folder's place, so the system-named log cannot be created inside
  // it.
  std::filesystem::remove(dir.File("Log"));
  std::ofstream(dir.File("Log")) << "a file where the folder should be";
  // Start-up boxes are dropped so the check below sees only the box shown by the close.
  boxes.shown.clear();
  EXPECT_TRUE(form().close());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Write Log File error!"});
  EXPECT_TRUE(form().Closed());
  EXPECT_FALSE(form().isVisible());
}

TEST_F(CloseTest, FailingUserNamedLogKeepsTheWindowOpenUntilMended) {
  StartShown();
  // The folder "missing" is never created, so the first close cannot open this file.
  ASSERT_TRUE(ChooseLog(true, false, 0, dir.File("missing/user.log")));
  boxes.shown.clear();
  EXPECT_FALSE(form().close());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(boxes.shown[0].text.empty());
  EXPECT_FALSE(form().Closed());
  EXPECT_TRUE(form().isVisible());
  // The log is chosen again with mode 1 at a writable path, and the second close then succeeds.
  ASSERT_TRUE(ChooseLog(true, false, 1, dir.File("user.log")));
  EXPECT_TRUE(form().close());
  EXPECT_EQ(ReadLines(dir.File("user.log")), MemoLines());
}

TEST_F(CloseTest, AppendModeStartsAMissingFileWithItsHeader) {
  StartShown();
  ASSERT_TRUE(ChooseLog(true, false, 2, dir.File("append.log")));
  EXPECT_TRUE(form().close());
  std::vector<std::string> expected{"Kelpra Log File!"};
  for (const std::string& line : MemoLines()) expected.push_back(line);
  EXPECT_EQ(ReadLines(dir.File("append.log")), expected);
}

TEST_F(CloseTest, ClearInformationEmptiesTheLogAndItsBox) {
  Start();
  ASSERT_FALSE(MemoLines().empty());
  form().ClearInformation1->trigger();
  // The memo is flushed before its box is read, so the checks see what the clear left rather than
  // lines still waiting to be shown.
  form().Memo().Flush();
  EXPECT_TRUE(MemoLines().empty());
  EXPECT_TRUE(form().InfoMemo->toPlainText().isEmpty());
  form().AddInfoLine("after");
  form().Memo().Flush();
  // The line added after the clear gets the "> " and time prefix and is the only text left in the
  // box.
  EXPECT_EQ(form().InfoMemo->toPlainText().toStdString(), "> 10:15:02 after");
}

// A command-line run closes the station on the tick after the last
// download, whose reset into stand-alone mode may still be queued: what the
// ports were given reaches the units before the ports close.
TEST_F(CloseTest, PortsSendEverythingQueuedBeforeTheyClose) {
  StartShown();
  PtyPair pty;
  ComLinkFolder links;
  // The station's COM1 is linked to the pty's slave end, so opening COM1 opens the
  // pseudo-terminal.
  links.Link("COM1", pty.slave_path());
  TComm& comm = form().CommOf(0);
  comm.SetCommName("COM1");
  comm.OpenPort();
  // More than the terminal holds, so the writes wait for a slow reader.
  std::vector<uint8_t> sent;
  // Three 10000-byte blocks, 30000 bytes in all; each block fits the uint16_t length that
  // SendBuffer takes.
  for (uint8_t seed = 1; seed <= 3; ++seed) {
    const std::vector<uint8_t> block = Pattern(10000, seed);
    ASSERT_TRUE(comm.SendBuffer(block.data(), static_cast<uint16_t>(block.size())));
    sent.insert(sent.end(), block.begin(), block.end());
  }
  // The reader drains the master end slowly until it has every byte that was sent.
  SlowReader unit(pty, sent.size());
  EXPECT_TRUE(form().close());
  const std::vector<uint8_t> got = unit.Join();
  EXPECT_FALSE(comm.IsOpen());
  EXPECT_EQ(got.size(), sent.size());
  // Comparing the whole buffer checks both that no byte was lost and that the three blocks arrived
  // in order.
  EXPECT_TRUE(got == sent);
}

struct PipeLogCase {
  const char* name;
  bool system_named;
  int mode;
  bool closes;  // else the window stays open for the operator to mend it
  // Makes gtest print the case by its name rather than as raw bytes.
  friend void PrintTo(const PipeLogCase& c, std::ostream* os) { *os << c.name; }
};

class CloseLogPipeTest : public CloseTest, public ::testing::WithParamInterface<PipeLogCase> {};

// A log at a pipe nobody reads fails as any log that cannot be written.
TEST_P(CloseLogPipeTest, WithNoReaderFailsLikeAnUnwritableLog) {
  const PipeLogCase& c = GetParam();
  StartShown();
  const std::string pipe = c.system_named ? SystemLog() : dir.File("user.log");
  // Only the user-named case passes a file name; the system-named log takes its name from
  // SystemLog's fixed time.
  ASSERT_TRUE(ChooseLog(true, c.system_named, c.mode, c.system_named ? "" : pipe));
  // A FIFO is made at the path the close will write to.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  boxes.shown.clear();
  bool closed = false;
  // Opening a FIFO for writing blocks until a reader opens it, so the helper fails the test if the
  // close is still waiting.
  ASSERT_TRUE(EndsWithoutAReader(pipe, [&] { closed = form().close(); })) << "the close waited for a reader";
  EXPECT_EQ(closed, c.closes);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // Only the system-named box text is fixed; the user-named box is checked only by count.
  if (c.system_named) {
    EXPECT_EQ(boxes.shown[0].text, "Write Log File error!");
  }
}

// The system-named log lets the close finish, while both user-named modes keep the window open.
INSTANTIATE_TEST_SUITE_P(Table, CloseLogPipeTest,
                         ::testing::Values(PipeLogCase{"SystemNamed", true, 0, true},
                                           PipeLogCase{"UserNamed", false, 0, false},
                                           PipeLogCase{"UserNamedAppended", false, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpenerCase {
  // Object name of the QAction or QPushButton that opens the dialog.
  const char* control;
  // Name the dialog runner records for the dialog it was given.
  const char* dialog;
};

class DialogOpenerTest : public WindowTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(DialogOpenerTest, RunsItsDialogThroughTheRunner) {
  Start();
  const OpenerCase& c = GetParam();
  bool accepted_anyway = false;
  // Any dialog shown is accepted, and the flag proves the runner handed it to the script.
  dialogs.script = [&](QDialog& d) {
    d.accept();
    accepted_anyway = true;
  };
  // The control is looked up as an action first and as a push button otherwise.
  if (auto* action = form().findChild<QAction*>(c.control)) {
    action->trigger();
  } else {
    form().findChild<QPushButton*>(c.control)->click();
  }
  // Exactly one dialog, the expected one, went through the runner.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.dialog});
  EXPECT_TRUE(accepted_anyway);
  EXPECT_TRUE(BoxTexts().size() <= 1u) << "only the start-up box";
}

INSTANTIATE_TEST_SUITE_P(Table, DialogOpenerTest,
                         ::testing::Values(OpenerCase{"COnfigLogFile1", "LogCfgForm"},
                                           OpenerCase{"BitBtn2X", "ConfigSNForm"},
                                           OpenerCase{"BitBtn1X", "KelpraCfgForm"},
                                           OpenerCase{"About1", "AboutForm"}),
                         [](const auto& info) { return std::string(info.param.control); });

}  // namespace
}  // namespace zek::testing
