// The programmer settings dialog, shown and driven through its widgets.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "station/window/kelpra_cfg_form.h"
#include "station/window/limited_edit.h"
#include "station/window/spin_edit.h"
#include "tests/window/window_fixture.h"
#include "tests/support/case_names.h"

namespace zek::testing {
namespace {

// The summary as it stands before any OK. Tests compare with it to show that nothing was stored;
// an OK adds two lines to it.
const std::vector<std::string> kStartUpSummary{"Programmer Setup:",          "  > No Number Control Enabled",
                                               "  > S/N Function Disabled",  "  > Enable Auto-Chip Detect",
                                               "  > Enable Beeper",          "  > Power On Time 100ms"};

// Text helpers for a line edit and a spin edit.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string Text(const SpinEdit* spin) { return spin->text().toStdString(); }

class KelpraCfgTest : public WindowTest {
 protected:
  // Every test starts the program with an EEP start of all ones; the address cases change it
  // before opening.
  void SetUp() override {
    Start();
    st().EepStartAddress = 0xFFFFFFFF;  // a chip without EEP
  }

  // The single settings dialog the program holds.
  TKelpraCfgForm& Dialog() { return *program->Dialogs().KelpraCfgForm; }

  // Opens the dialog from the main window's button; `drive` runs while it
  // is shown. Returns the dialog's result.
  int Open(const std::function<void(TKelpraCfgForm&)>& drive) {
    // The script is set before the click because the click shows the dialog and runs it; the
    // result is read after it closes.
    dialogs.script = [drive](QDialog& d) { drive(static_cast<TKelpraCfgForm&>(d)); };
    form().BitBtn1X->click();
    return Dialog().result();
  }
  // Runs `drive` and then presses BitBtn2, the OK button.
  int OpenAndOK(const std::function<void(TKelpraCfgForm&)>& drive = {}) {
    return Open([drive](TKelpraCfgForm& k) {
      if (drive) drive(k);
      k.BitBtn2->click();
    });
  }
  // What the next show loads, without changing anything.
  void Peek(const std::function<void(TKelpraCfgForm&)>& look) { Open(look); }
};

// Start-up settings are shown in milliseconds: 17 × 30 = 510 for chip in and out, 70 × 30 = 2100
// for the delay, 10 × 10 = 100 for power-on.
TEST_F(KelpraCfgTest, StartUpSettingsShowTheirTimesAndStoredLayoutStates) {
  Peek([](TKelpraCfgForm& k) {
    EXPECT_TRUE(k.isVisible());
    EXPECT_EQ(Text(k.SpinEditIn), "510");
    EXPECT_EQ(Text(k.SpinEditOut), "510");
    EXPECT_EQ(Text(k.SpinEditPwr), "100");
    EXPECT_EQ(Text(k.SpinEditDS), "2100");
    EXPECT_TRUE(k.CheckBoxAut->isChecked());
    EXPECT_FALSE(k.CheckBoxSN->isChecked());
    EXPECT_FALSE(k.CheckBoxCtrl->isChecked());
    EXPECT_TRUE(k.ChkBoxDLSI->isChecked());
    EXPECT_EQ(Text(k.SNEdit), "0x00000000");
    EXPECT_EQ(Text(k.AddrEdit), "0x00000000");
    EXPECT_EQ(Text(k.GainEdit), "0x00");
    // These are disabled because the S/N and number-control boxes start unchecked.
    for (QWidget* w : std::initializer_list<QWidget*>{k.SNEdit, k.GainEdit, k.AddrEdit, k.ChkBoxStrSN, k.SNOrderChk,
                                                      k.ChkBoxSNDP, k.ChkBoxPCSN, k.SpinEditNum})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(k.LabelSN->isEnabled());
    EXPECT_TRUE(k.SpinEditIn->isEnabled());
    EXPECT_EQ(k.LabelSN->text().toStdString(), "S/N Initial:");
    EXPECT_EQ(k.LabelGN->text().toStdString(), "S/N Gain: ");
    EXPECT_EQ(k.GroupBoxCPD->title().toStdString(), "Chip Detect");
    EXPECT_EQ(k.CheckBoxAut->text().toStdString(), "Auto=Start After Detect Chip");
    EXPECT_EQ(k.LabelmsU->text().toStdString(), "ms  ");
    EXPECT_EQ(k.windowTitle().toStdString(), "Programmer Base Setting");
  });
  // Only this dialog was shown.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"KelpraCfgForm"});
}

// OK stores the shown values back in their units: 510 / 30 = 17, 2100 / 30 = 70, 100 / 10 = 10.
TEST_F(KelpraCfgTest, OKAtTheFirstShowStoresTheStartUpChoices) {
  EXPECT_EQ(OpenAndOK(), QDialog::Accepted);
  const ProgrammerSettings& s = st().Settings;
  EXPECT_EQ(s.ChipInTime, 17);
  EXPECT_EQ(s.ChipOutTime, 17);
  EXPECT_EQ(s.OkNgDelay, 70);
  EXPECT_EQ(s.PowerOnTime, 10);
  EXPECT_EQ(s.AutoDetectFlags, 7);
  EXPECT_EQ(s.CtrlFlags, 0x10);
  EXPECT_EQ(s.CtrlFlags3, 0);
  EXPECT_EQ(s.NumberLimit, -1);
  EXPECT_EQ(s.SNFlags, 0);
  EXPECT_EQ(s.SNLength, 4);
  EXPECT_EQ(s.SNAddress, -1);
  EXPECT_EQ(s.SNValue, 0);
  EXPECT_EQ(MemoLines().back(), "> Serial No function is not used!");
  // Two more lines than the start-up summary: shut power and release reset.
  EXPECT_EQ(form().CfgInfoLines(),
            (std::vector<std::string>{"Programmer Setup:", "  > No Number Control Enabled", "  > S/N Function Disabled",
                                      "  > Enable Auto-Chip Detect", "  > Shut Power After Programmed",
                                      "  > Release Reset Signal, Not Run after programmed", "  > Enable Beeper",
                                      "  > Power On Time 100ms"}));
  EXPECT_TRUE(BoxTexts().size() == 1);  // only start-up's missing firmware file
}

// Each time is divided by its unit and the remainder dropped: 1000 / 30 = 33, 500 / 30 = 16, 105 /
// 10 = 10.
TEST_F(KelpraCfgTest, TimesLoseTheirRemainderAndComeBackIntoRange) {
  OpenAndOK([](TKelpraCfgForm& k) {
    k.SpinEditDS->SetValue(1000);
    k.SpinEditIn->SetValue(500);
    k.SpinEditPwr->Editor()->setText("105");
  });
  EXPECT_EQ(st().Settings.OkNgDelay, 33);
  EXPECT_EQ(st().Settings.ChipInTime, 16);
  EXPECT_EQ(st().Settings.PowerOnTime, 10);
  // The summary reports the edit's value, not what was stored.
  EXPECT_EQ(form().CfgInfoLines().back(), "  > Power On Time 105ms");
  // The reopened dialog shows the stored counts times their units: 33 × 30 = 990 raised to the
  // 1000 minimum, 16 × 30 = 480, 10 × 10 = 100.
  Peek([](TKelpraCfgForm& k) {
    EXPECT_EQ(Text(k.SpinEditDS), "1000");  // 990 is below the minimum
    EXPECT_EQ(Text(k.SpinEditIn), "480");
    EXPECT_EQ(Text(k.SpinEditPwr), "100");
  });
}

TEST_F(KelpraCfgTest, SpinEditsHaveTheirRangesStepsAndTypingLimits) {
  struct Range {
    SpinEdit* TKelpraCfgForm::*spin;
    int min, max, step, typed;  // typed: characters the operator may type, 0 for the range's own
  };
  // The number limit accepts 8 typed characters though its maximum has nine digits; the delay
  // accepts four.
  const Range ranges[] = {{&TKelpraCfgForm::SpinEditNum, 0, 999999999, 100, 8},
                          {&TKelpraCfgForm::SpinEditPwr, 10, 1000, 10, 0},
                          {&TKelpraCfgForm::SpinEditDS, 1000, 3000, 30, 4},
                          {&TKelpraCfgForm::SpinEditIn, 300, 1500, 10, 0},
                          {&TKelpraCfgForm::SpinEditOut, 300, 2000, 10, 0}};
  Peek([&](TKelpraCfgForm& k) {
    for (const Range& r : ranges) {
      SpinEdit* spin = k.*r.spin;
      const std::string name = spin->objectName().toStdString();
      EXPECT_EQ(spin->minimum(), r.min) << name;
      EXPECT_EQ(spin->maximum(), r.max) << name;
      EXPECT_EQ(spin->singleStep(), r.step) << name;
      if (r.typed > 0) {
        spin->Editor()->clear();
        // One more character than allowed is typed; the extra one must be refused.
        for (int i = 0; i < r.typed + 1; ++i) spin->Editor()->insert("1");
        EXPECT_EQ(spin->text().size(), r.typed) << name;
      }
    }
  });
}

// Empty text and text below the minimum both read as the 10 ms minimum.
TEST_F(KelpraCfgTest, SpinEditTextThatIsNoNumberReadsAsTheMinimum) {
  Peek([](TKelpraCfgForm& k) {
    // Leaving the box shows what reading it gives.
    for (const char* text : {"", "5"}) {
      k.SpinEditPwr->Editor()->setText(text);
      EXPECT_EQ(k.SpinEditPwr->Value(), 10) << text;
      // Leaving the box rewrites its text to the value it reads.
      k.SpinEditPwr->interpretText();
      EXPECT_EQ(Text(k.SpinEditPwr), "10") << text;
    }
  });
  OpenAndOK([](TKelpraCfgForm& k) {
    k.SpinEditPwr->Editor()->clear();
    k.SpinEditDS->Editor()->clear();
  });
  // The cleared power box reads as its 10 ms minimum and stores 10 / 10 = 1; the cleared delay
  // reads as 1000 and stores 1000 / 30 = 33.
  EXPECT_EQ(st().Settings.PowerOnTime, 1);
  EXPECT_EQ(st().Settings.OkNgDelay, 33);
  EXPECT_EQ(form().CfgInfoLines().back(), "  > Power On Time 10ms");
}

// Checking number control enables the limit box; bit 0x80 of the S/N flags records it.
TEST_F(KelpraCfgTest, NumberLimitOnStoresTheLimitAndItsBit) {
  OpenAndOK([](TKelpraCfgForm& k) {
    k.CheckBoxCtrl->setChecked(true);
    EXPECT_TRUE(k.SpinEditNum->isEnabled());
    k.SpinEditNum->SetValue(500);
  });
  EXPECT_EQ(st().Settings.NumberLimit, 500);
  EXPECT_EQ(st().Settings.SNFlags, 0x80);
  // This summary line is indented by three spaces.
  EXPECT_EQ(form().CfgInfoLines()[1], "   > Enable Number Control : 500.");
  Peek([](TKelpraCfgForm& k) {
    EXPECT_TRUE(k.CheckBoxCtrl->isChecked());
    EXPECT_EQ(Text(k.SpinEditNum), "500");
  });
}

// Flags 0x91 mean number limit, decimal S/N display and S/N on, so the S/N value is shown as a
// signed decimal.
TEST_F(KelpraCfgTest, ValuesLongerThanTheTypingLimitAreShownWhole) {
  st().Settings.NumberLimit = 999999999;
  st().Settings.SNGain = 0xFFFF;
  st().Settings.SNFlags = 0x91;
  st().Settings.SNValue = INT32_MIN;
  Peek([](TKelpraCfgForm& k) {
    EXPECT_EQ(Text(k.SpinEditNum), "999999999");
    EXPECT_EQ(Text(k.GainEdit), "0xFFFF");
    EXPECT_EQ(Text(k.SNEdit), "-2147483648");
    // A longer text may be shortened but typing never grows it past the limit.
    k.GainEdit->end(false);
    // A backspace shortens the over-long gain text to five characters; an insert is then refused,
    // since the gain takes four.
    k.GainEdit->backspace();
    EXPECT_EQ(Text(k.GainEdit), "0xFFF");
    k.GainEdit->insert("1");
    EXPECT_EQ(Text(k.GainEdit), "0xFFF");
    k.GainEdit->clear();
    for (char c : std::string("0x1234")) k.GainEdit->insert(QString(c));
    // Typed one character at a time, only the first four are kept.
    EXPECT_EQ(Text(k.GainEdit), "0x12");
    k.SpinEditNum->Editor()->clear();
    for (char c : std::string("123456789")) k.SpinEditNum->Editor()->insert(QString(c));
    // The ninth digit is refused, and the value read is what the box keeps.
    EXPECT_EQ(Text(k.SpinEditNum), "12345678");
    EXPECT_EQ(k.SpinEditNum->Value(), 12345678);
  });
}

// Checking S/N enables its widgets. Of the string and big-endian boxes only string is stored, so
// the flags are 0x01 (on) plus 0x04.
TEST_F(KelpraCfgTest, StringAndBigEndianStoreOnlyTheStringBit) {
  OpenAndOK([](TKelpraCfgForm& k) {
    k.CheckBoxSN->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{k.SNEdit, k.GainEdit, k.AddrEdit, k.ChkBoxStrSN, k.SNOrderChk,
                                                      k.ChkBoxSNDP, k.ChkBoxPCSN})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    k.ChkBoxStrSN->setChecked(true);
    k.SNOrderChk->setChecked(true);
    k.SNEdit->setText("x1F");
    k.GainEdit->setText("$FF");
    k.AddrEdit->setText("0x0000FFF0");
  });
  const ProgrammerSettings& s = st().Settings;
  EXPECT_EQ(s.SNFlags, 0x05);
  // x1F and $FF are read as hex: 31 and 255.
  EXPECT_EQ(s.SNValue, 31);
  EXPECT_EQ(s.SNGain, 255);
  EXPECT_EQ(s.SNAddress, 0xFFF0);
  const std::vector<std::string> memo = MemoLines();
  ASSERT_GE(memo.size(), 2u);
  EXPECT_EQ(memo[memo.size() - 2], "> Serial No. function is used : ");
  EXPECT_EQ(memo.back(), "> SN Address is 0x00FFF0,Current SN is 0x0000001F.");
  const std::vector<std::string> summary = form().CfgInfoLines();
  // The summary repeats the texts as typed, not as stored.
  EXPECT_EQ(summary[2], "  > S/N Function Used, SN=x1F,Address=0x0000FFF0SN Gain: $FF");
  EXPECT_EQ(summary[3], "  > Use String S/N , Big Endian, Disable PC On-Line SN");
  Peek([](TKelpraCfgForm& k) {
    EXPECT_TRUE(k.CheckBoxSN->isChecked());
    EXPECT_TRUE(k.ChkBoxStrSN->isChecked());
    // The big-endian choice was not stored, so it comes back unchecked; the numbers come back
    // reformatted.
    EXPECT_FALSE(k.SNOrderChk->isChecked());
    EXPECT_EQ(Text(k.SNEdit), "0x0000001F");
    EXPECT_EQ(Text(k.GainEdit), "0xFF");
  });
}

// EEP start, address text, and the S/N flags expected.
struct AddressCase {
  uint32_t eep_start;
  const char* address;
  uint8_t flags;
};

class KelpraCfgAddressTest : public KelpraCfgTest, public ::testing::WithParamInterface<AddressCase> {};

// Bit 0x40 is added to the on bit 0x01 when the address is at or above the EEP start, compared
// unsigned.
TEST_P(KelpraCfgAddressTest, AddressAtOrAboveTheEepStartSetsBitSix) {
  const AddressCase c = GetParam();
  st().EepStartAddress = c.eep_start;
  OpenAndOK([&](TKelpraCfgForm& k) {
    k.CheckBoxSN->setChecked(true);
    k.AddrEdit->setText(c.address);
  });
  EXPECT_EQ(st().Settings.SNFlags, c.flags) << c.address;
}

// "-1" reads as 0xFFFFFFFF, above 0x4000. With an EEP start of all ones, only 0xFFFFFFFF itself
// reaches it.
INSTANTIATE_TEST_SUITE_P(Table, KelpraCfgAddressTest,
                         ::testing::Values(AddressCase{0x4000, "0x4000", 0x41}, AddressCase{0x4000, "0x3FFF", 0x01},
                                           AddressCase{0x4000, "-1", 0x41},  // compared unsigned
                                           AddressCase{0xFFFFFFFF, "0xFFFFFFFE", 0x01},
                                           AddressCase{0xFFFFFFFF, "0xFFFFFFFF", 0x41}),
                         [](const auto& info) { return "Eep" + ::zek::testing::Hex(info.param.eep_start) + "_At" + ::zek::testing::CaseName(info.param.address); });

// The decimal box shows 0x90000000 as 2415919104, which lies above the signed 32-bit range, so
// reading it at OK fails.
TEST_F(KelpraCfgTest, DecimalDisplayOfAHighSNIsRefusedAtOKStoringNothing) {
  st().Settings.SNValue = 5;
  const std::vector<std::string> memo = MemoLines();
  EXPECT_EQ(OpenAndOK([](TKelpraCfgForm& k) {
              k.CheckBoxSN->setChecked(true);
              k.SNEdit->setText("0x90000000");
              k.ChkBoxSNDP->setChecked(true);
              EXPECT_EQ(Text(k.SNEdit), "2415919104");
              k.GainEdit->setText("2");
              k.SpinEditPwr->SetValue(200);
              k.ChkBoxMute->setChecked(true);
            }),
            QDialog::Rejected);  // left open on the S/N, then closed unconfirmed
  EXPECT_EQ(BoxTexts().back(), "'2415919104' is not a valid integer value");
  const ProgrammerSettings& s = st().Settings;
  // Nothing the script set was stored: power stays 10, mute sets no control flag, and the S/N
  // keeps 5.
  EXPECT_EQ(s.PowerOnTime, 10);
  EXPECT_EQ(s.CtrlFlags, 0x00);
  // The pre-OK values, not the -1 and 4 that a first OK stores.
  EXPECT_EQ(s.NumberLimit, 0);
  EXPECT_EQ(s.SNLength, 0);
  EXPECT_EQ(s.SNGain, 0);
  EXPECT_EQ(s.SNFlags, 0x00);
  EXPECT_EQ(s.SNValue, 5);
  EXPECT_EQ(form().CfgInfoLines(), kStartUpSummary);
  // Neither the summary nor the memo changed.
  EXPECT_EQ(MemoLines(), memo);
}

// Turning decimal on shows -1 as unsigned 4294967295; turning it off shows 0xFFFFFFFF.
TEST_F(KelpraCfgTest, DecimalBoxRewritesTheSNTextBothWays) {
  Open([this](TKelpraCfgForm& k) {
    k.CheckBoxSN->setChecked(true);
    k.SNEdit->setText("-1");
    k.ChkBoxSNDP->setChecked(true);
    EXPECT_EQ(Text(k.SNEdit), "4294967295");
    k.ChkBoxSNDP->setChecked(false);
    EXPECT_EQ(Text(k.SNEdit), "0xFFFFFFFF");
    // A text that is no number is reported and left as it is.
    k.SNEdit->setText("12Z");
    k.ChkBoxSNDP->setChecked(true);
    EXPECT_EQ(Text(k.SNEdit), "12Z");
    EXPECT_EQ(BoxTexts().back(), "'12Z' is not a valid integer value");
  });
}

// Preset flags are loaded into the boxes when shown, and a box's action runs only when loading
// changes its state.
TEST_F(KelpraCfgTest, LoadingRunsTheActionsOfChangedBoxesOnly) {
  st().Settings.CtrlFlags3 = 0x06;  // run chip and lock reset
  st().Settings.SNFlags = 0x90;     // limit and decimal, S/N off
  st().Settings.AutoDetectFlags = 0;
  st().Settings.SNValue = -7;
  Peek([](TKelpraCfgForm& k) {
    // The reset box is loaded after the run-chip box cleared it.
    EXPECT_TRUE(k.ChkBoxStrChip->isChecked());
    EXPECT_TRUE(k.CheckBoxRst->isChecked());
    EXPECT_TRUE(k.SpinEditNum->isEnabled());
    // AutoDetectFlags 0 disables the chip in and out times.
    EXPECT_FALSE(k.SpinEditIn->isEnabled());
    EXPECT_FALSE(k.SpinEditOut->isEnabled());
    EXPECT_FALSE(k.SNEdit->isEnabled());
    // With decimal on, -7 is shown signed.
    EXPECT_EQ(Text(k.SNEdit), "-7");
    // Unchecking the run-chip box leaves the reset box alone.
    k.ChkBoxStrChip->setChecked(false);
    EXPECT_TRUE(k.CheckBoxRst->isChecked());
    k.ChkBoxStrChip->setChecked(true);
    // Checking run-chip clears the reset box; checking reset leaves run-chip checked.
    EXPECT_FALSE(k.CheckBoxRst->isChecked());
    k.CheckBoxRst->setChecked(true);
    EXPECT_TRUE(k.ChkBoxStrChip->isChecked());
    // A box loaded into the state it has runs nothing.
    k.SpinEditNum->setEnabled(false);
    k.SNEdit->setText("not a number");
  });
  Peek([](TKelpraCfgForm& k) {
    // The limit box loads already checked, so its action does not rerun and the enabling stays
    // off; the S/N text is reloaded.
    EXPECT_FALSE(k.SpinEditNum->isEnabled());
    EXPECT_EQ(Text(k.SNEdit), "-7");
    k.SNEdit->setText("junk");
  });
  // The decimal box changes on loading while the S/N text left behind is
  // no number: nothing is reported and the show loads every control.
  st().Settings.SNFlags = 0;
  st().Settings.ChipInTime = 20;
  Peek([](TKelpraCfgForm& k) {
    EXPECT_FALSE(k.ChkBoxSNDP->isChecked());
    // With decimal off, -7 is shown as 0xFFFFFFF9, and 20 × 30 = 600.
    EXPECT_EQ(Text(k.SNEdit), "0xFFFFFFF9");
    EXPECT_EQ(Text(k.SpinEditIn), "600");
  });
  // The only box is start-up's missing firmware file.
  EXPECT_EQ(BoxTexts().size(), 1u);
}

// The PC on-line box changes the summary but stores no bit: the flags are just the on bit.
TEST_F(KelpraCfgTest, OnlineSNStartsUncheckedAndOnlyChangesTheSummary) {
  OpenAndOK([](TKelpraCfgForm& k) {
    k.CheckBoxSN->setChecked(true);
    k.ChkBoxPCSN->setChecked(true);
  });
  const uint8_t flags = st().Settings.SNFlags;
  EXPECT_EQ(flags, 0x01);
  EXPECT_EQ(form().CfgInfoLines()[3], "  > Use Binary S/N ,Little Endian, Enable PC On-Line SN");
  Peek([](TKelpraCfgForm& k) { EXPECT_FALSE(k.ChkBoxPCSN->isChecked()); });
}

// BitBtn1 cancels: the dialog is rejected and nothing is stored.
TEST_F(KelpraCfgTest, CancelStoresNothingAndTheDelayBoxKeepsItsState) {
  const std::vector<std::string> memo = MemoLines();
  EXPECT_EQ(Open([](TKelpraCfgForm& k) {
              k.ChkBoxDLSI->setChecked(false);
              k.SpinEditPwr->SetValue(500);
              k.CheckBoxCtrl->setChecked(true);
              k.BitBtn1->click();
            }),
            QDialog::Rejected);
  EXPECT_EQ(st().Settings.PowerOnTime, 10);
  EXPECT_EQ(st().Settings.SNLength, 0);
  EXPECT_EQ(MemoLines(), memo);
  EXPECT_EQ(form().CfgInfoLines(), kStartUpSummary);
  OpenAndOK([](TKelpraCfgForm& k) {
    // The delay box keeps its unchecked state into the next show, while the number box and the
    // power time are reloaded from the settings.
    EXPECT_FALSE(k.ChkBoxDLSI->isChecked());
    EXPECT_FALSE(k.CheckBoxCtrl->isChecked());
    EXPECT_EQ(Text(k.SpinEditPwr), "100");
  });
  // With the delay box unchecked, OK stores 0x00 where the first OK stored 0x10.
  EXPECT_EQ(st().Settings.CtrlFlags, 0x00);
}

class KelpraCfgChineseTest : public KelpraCfgTest {
 protected:
  // The same start as the base test, in the Chinese edition.
  void SetUp() override {
    Start({}, &ChineseEdition());
    st().EepStartAddress = 0xFFFFFFFF;
  }
};

TEST_F(KelpraCfgChineseTest, CaptionsAndSummaryAreTheChineseEditions) {
  OpenAndOK([](TKelpraCfgForm& k) {
    EXPECT_EQ(k.LabelSN->text().toStdString(), "序列号初值：");
    EXPECT_EQ(k.LabelPWTM->text().toStdString(), "上电稳定时间(ms)：  ");
    EXPECT_EQ(k.GroupBoxCPD->title().toStdString(), "芯片检测");
    EXPECT_EQ(k.SNOrderChk->text().toStdString(), "大端模式(Big Endian)");
    EXPECT_EQ(k.LabelmsU->text().toStdString(), "毫秒");
    // The window title stays in English.
    EXPECT_EQ(k.windowTitle().toStdString(), "Programmer Base Setting");
    k.CheckBoxCtrl->setChecked(true);
    k.SpinEditNum->SetValue(500);
  });
  // The summary uses this edition's words; the memo line below stays in English.
  EXPECT_EQ(form().CfgInfoLines(),
            (std::vector<std::string>{"编程器基本设置如下：", "   > 本次烧写允许烧写数量为：500.", "  > S/N功能未启用",
                                      "  > 启用自动芯片检测并烧写功能", "  > 烧写完后关闭电源输出",
                                      "  > 未锁定复位，烧写成功后不启动芯片", "  > 允许蜂鸣器提示音",
                                      "  > 上电稳定时间为 100ms"}));
  EXPECT_EQ(st().Settings.NumberLimit, 500);
  EXPECT_EQ(MemoLines().back(), "> Serial No function is not used!");
}

}  // namespace
}  // namespace zek::testing
