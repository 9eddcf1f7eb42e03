// A refused OK of the programmer settings dialog, followed down to what a
// simulated unit receives in the next download's configuration image.

#include <QCheckBox>
#include <QPushButton>
#include <memory>
#include <tuple>

#include "station/window/kelpra_cfg_form.h"
#include "station/window/limited_edit.h"
#include "station/window/spin_edit.h"
#include "tests/support/sim_link.h"
#include "tests/window/chip_choice.h"
#include "tests/window/dialog_driving.h"
#include "tests/window/unit_replies.h"
#include "tests/window/window_fixture.h"

namespace zek::testing {
namespace {

// The dialog's settings as the station holds them.
auto Fields(const ProgrammerSettings& s) {
  return std::tuple(s.ChipInTime, s.ChipOutTime, s.PowerOnTime, s.OkNgDelay, s.AutoDetectFlags, s.CtrlFlags,
                    s.CtrlFlags3, s.NumberLimit, s.SNFlags, s.SNLength, s.SNGain, s.SNAddress, s.SNValue);
}

// The same settings as a unit read them from its configuration image.
auto Fields(const sim::ConfigImage& c) {
  const sim::UnitSettings& u = c.settings;
  return std::tuple(u.chip_in_time, u.chip_out_time, u.power_on_time, u.ok_ng_delay, u.auto_detect, u.ctrl[0],
                    u.ctrl[2], c.number_limit, u.sn_flags, u.sn_length, c.sn_gain, c.sn_address, c.sn_value);
}

// A confirmed S/N: on, at 0x3FF0, with a number limit.
void ConfirmSN(TKelpraCfgForm& k) {
  k.CheckBoxSN->setChecked(true);
  k.SNEdit->setText("0x00001234");
  k.GainEdit->setText("0x02");
  k.AddrEdit->setText("0x00003FF0");
  k.CheckBoxCtrl->setChecked(true);
  k.SpinEditNum->SetValue(500);
}

// A BF7612 part chosen through the chip dialog, an image taken as loaded,
// and a simulated unit identified on slot 0.
class SettingsRefusalTest : public WindowTest {
 protected:
  void SetUp() override {
    Start();
    ScriptChipDialog(dialogs, {"BF7612BM20-SJBX"}, Close::Ok);
    form().DevButton->click();
    st().FileLoaded = 1;
    port_ = std::make_unique<SimCommPort>(unit_, 0, timeline_);
    st().PortComm[0] = port_.get();
    st().PortConnected[0] = 1;
    st().PortSlotCount = 1;
  }

  TKelpraCfgForm& Dialog() { return *program->Dialogs().KelpraCfgForm; }

  void OpenSettings(const std::function<void(TKelpraCfgForm&)>& drive) {
    dialogs.script = [drive](QDialog& d) { drive(static_cast<TKelpraCfgForm&>(d)); };
    form().BitBtn1X->click();
  }

  // Downloads to the unit; the configuration image it received.
  sim::ConfigImage Download() {
    form().SpdBtnDownLoadClick();
    while (HandToWindow(form(), *port_, 0) > 0) {
    }
    EXPECT_TRUE(unit_.Download().Complete());
    EXPECT_EQ(st().PortBusy[0], 0);
    return unit_.Download().Config().value_or(sim::ConfigImage{});
  }

 private:
  sim::SimUnit unit_;
  std::vector<SentCommand> timeline_;
  std::unique_ptr<SimCommPort> port_;
};

struct RefusalCase {
  const char* name;
  bool confirmed;  // a confirmed S/N before the refused OK
  void (*change)(TKelpraCfgForm&);
  const char* message;
  LimitedEdit* TKelpraCfgForm::*refused;  // none: the edit is disabled and cannot take the focus
};

class SettingsRefusalCaseTest : public SettingsRefusalTest, public ::testing::WithParamInterface<RefusalCase> {};

// The refused OK keeps the dialog open on the refused edit; the settings,
// the setup summary and the log stay as they were, after Cancel too, and
// the next download sends what the summary shows.
TEST_P(SettingsRefusalCaseTest, ChangesNothingAndTheUnitGetsTheShownSettings) {
  const RefusalCase& c = GetParam();
  if (c.confirmed) OpenSettings([](TKelpraCfgForm& k) {
    ConfirmSN(k);
    k.BitBtn2->click();
  });
  const sim::ConfigImage before = Download();
  EXPECT_EQ(Fields(before), Fields(st().Settings));
  const auto settings = Fields(st().Settings);
  const std::vector<std::string> summary = form().CfgInfoLines();
  const std::vector<std::string> memo = MemoLines();
  const size_t boxes_before = BoxTexts().size();

  OpenSettings([&](TKelpraCfgForm& k) {
    c.change(k);
    k.BitBtn2->click();
    EXPECT_TRUE(k.isVisible());
    if (c.refused != nullptr) {
      EXPECT_EQ(k.focusWidget(), k.*c.refused);
    }
    EXPECT_EQ(BoxTexts().size(), boxes_before + 1);
    EXPECT_EQ(BoxTexts().back(), c.message);
    EXPECT_EQ(Fields(st().Settings), settings);
    k.BitBtn1->click();
  });
  EXPECT_EQ(Dialog().result(), QDialog::Rejected);
  EXPECT_EQ(Fields(st().Settings), settings);
  EXPECT_EQ(form().CfgInfoLines(), summary);
  EXPECT_EQ(MemoLines(), memo);
  EXPECT_EQ(Fields(Download()), Fields(before));
  EXPECT_EQ(before.settings.sn_flags & 0x01, c.confirmed ? 1 : 0);
  EXPECT_EQ(summary[2].find("  > S/N Function Used") == 0, c.confirmed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRefusalCaseTest,
    ::testing::Values(
        // The edit keeps ten of the eleven digits typed: above 32 bits.
        RefusalCase{"SNTooLarge", false,
                    [](TKelpraCfgForm& k) {
                      k.CheckBoxSN->setChecked(true);
                      k.AddrEdit->setText("0x00003FF0");
                      k.SNEdit->clear();
                      TypeText(k.SNEdit, "99999999999");
                    },
                    "'9999999999' is not a valid integer value", &TKelpraCfgForm::SNEdit},
        RefusalCase{"GainOfAConfirmedSN", true, [](TKelpraCfgForm& k) { k.GainEdit->setText("0xG"); },
                    "'0xG' is not a valid integer value", &TKelpraCfgForm::GainEdit},
        RefusalCase{"AddressWithEveryOtherControlChanged", true,
                    [](TKelpraCfgForm& k) {
                      k.SpinEditIn->SetValue(900);
                      k.SpinEditOut->SetValue(1200);
                      k.SpinEditPwr->SetValue(300);
                      k.SpinEditDS->SetValue(3000);
                      k.CheckBoxAut->setChecked(false);
                      k.ChkBoxMute->setChecked(true);
                      k.ChkBoxShutPow->setChecked(false);
                      k.ChkBoxStrChip->setChecked(true);
                      k.CheckBoxCtrl->setChecked(false);
                      k.SNOrderChk->setChecked(true);
                      k.SNEdit->setText("7");
                      k.AddrEdit->setText("0x3FG0");
                    },
                    "'0x3FG0' is not a valid integer value", &TKelpraCfgForm::AddrEdit},
        // The gain is read with the S/N off too.
        RefusalCase{"GainLeftBadWithTheSNSwitchedOff", true,
                    [](TKelpraCfgForm& k) {
                      k.GainEdit->setText("$");
                      k.CheckBoxSN->setChecked(false);
                    },
                    "'$' is not a valid integer value", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Corrected in the same opening, OK stores what was typed and the unit
// gets it.
TEST_F(SettingsRefusalTest, ACorrectedOKStoresWhatWasTyped) {
  OpenSettings([](TKelpraCfgForm& k) {
    ConfirmSN(k);
    k.SpinEditPwr->SetValue(300);
    k.SNEdit->setText("0x1G");
    k.BitBtn2->click();
    EXPECT_TRUE(k.isVisible());
    k.SNEdit->setText("0x00005678");
    k.BitBtn2->click();
    EXPECT_FALSE(k.isVisible());
  });
  EXPECT_EQ(Dialog().result(), QDialog::Accepted);
  const ProgrammerSettings& s = st().Settings;
  EXPECT_EQ(s.SNFlags, 0xC1);  // limit on, S/N on, at or above the EEP start
  EXPECT_EQ(s.SNValue, 0x5678);
  EXPECT_EQ(s.SNAddress, 0x3FF0);
  EXPECT_EQ(s.SNGain, 2);
  EXPECT_EQ(s.NumberLimit, 500);
  EXPECT_EQ(s.PowerOnTime, 30);
  EXPECT_EQ(MemoLines().back(), "> SN Address is 0x003FF0,Current SN is 0x00005678.");
  EXPECT_EQ(form().CfgInfoLines()[2], "  > S/N Function Used, SN=0x00005678,Address=0x00003FF0SN Gain: 0x02");
  const sim::ConfigImage sent = Download();
  EXPECT_EQ(Fields(sent), Fields(st().Settings));
}

}  // namespace
}  // namespace zek::testing
