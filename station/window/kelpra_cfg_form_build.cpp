// The programmer settings dialog's widgets: stored-layout states, layout,
// captions and bindings.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "station/window/error_handler.h"
#include "station/window/kelpra_cfg_form.h"
#include "station/window/spin_edit.h"
#include "station/window/limited_edit.h"
#include "station/window/named_widget.h"

namespace zek {
namespace {

// Builds the programmer settings dialog: it creates named widgets, lays them out at a fixed size,
// binds the check boxes and OK to their handlers, fills in the captions and gathers the summary
// strings. BuildControls fills the member pointers that BindHandlers reads. Installing the outer
// layout on the dialog makes every widget a child of it, which SetCaptions relies on because it
// finds widgets by object name through findChild. The check-box actions run on any toggle, through
// RunGuarded like OK. SummaryTexts copies the edition's setup strings into one SetupSummaryTexts
// value.
QCheckBox* Check(const char* name, bool checked, bool enabled = true) {
  auto* box = NewNamed<QCheckBox>(name);
  box->setChecked(checked);
  box->setEnabled(enabled);
  return box;
}

// Every field made here starts disabled. max_typed caps the typed characters; 10 fits "0x" plus
// eight hex digits, as in SNEdit's start text.
LimitedEdit* Edit(const char* name, const char* text, int max_typed) {
  auto* edit = NewNamed<LimitedEdit>(name, QString(text), max_typed);
  edit->setEnabled(false);
  return edit;
}

// Range, step and start value go to the SpinEdit constructor in that order. max_typed defaults to
// 0 and is passed to SetMaxTypedLength unchanged.
SpinEdit* Spin(const char* name, int min, int max, int step, int value, int max_typed = 0) {
  auto* spin = NewNamed<SpinEdit>(name, min, max, step, value);
  spin->SetMaxTypedLength(max_typed);
  return spin;
}

}  // namespace

void TKelpraCfgForm::BuildControls() {
  LabelSN = NewNamed<QLabel>("LabelSN");
  LabelGN = NewNamed<QLabel>("LabelGN");
  LabelSAD = NewNamed<QLabel>("LabelSAD");
  SNEdit = Edit("SNEdit", "0x00000000", 10);
  GainEdit = Edit("GainEdit", "0x01", 4);
  AddrEdit = Edit("AddrEdit", "0x0000FFF0", 10);
  CheckBoxSN = Check("CheckBoxSN", false);
  // The three S/N format boxes and the PC S/N box start unchecked and disabled, while CheckBoxSN
  // above them starts enabled.
  ChkBoxStrSN = Check("ChkBoxStrSN", false, false);
  SNOrderChk = Check("SNOrderChk", false, false);
  ChkBoxSNDP = Check("ChkBoxSNDP", false, false);
  ChkBoxPCSN = Check("ChkBoxPCSN", false, false);
  CheckBoxCtrl = Check("CheckBoxCtrl", false);
  // The count runs from 0 to 999999999 in steps of 100 and starts disabled, while its check box
  // CheckBoxCtrl starts enabled and unchecked.
  SpinEditNum = Spin("SpinEditNum", 0, 999999999, 100, 0, 8);
  SpinEditNum->setEnabled(false);
  LabelPWTM = NewNamed<QLabel>("LabelPWTM");
  SpinEditPwr = Spin("SpinEditPwr", 10, 1000, 10, 100);
  ChkBoxStrChip = Check("ChkBoxStrChip", false);
  ChkBoxShutPow = Check("ChkBoxShutPow", true);
  CheckBoxRst = Check("CheckBoxRst", true);
  ChkBoxMute = Check("ChkBoxMute", false);
  ChkBoxDLSI = Check("ChkBoxDLSI", true);
  // The delay runs from 1000 to 3000 in steps of 30 and starts at 2100; four typed digits cover
  // the whole range.
  SpinEditDS = Spin("SpinEditDS", 1000, 3000, 30, 2100, 4);
  LabelmsU = NewNamed<QLabel>("LabelmsU");
  GroupBoxCPD = NewNamed<QGroupBox>("GroupBoxCPD");
  CheckBoxAut = Check("CheckBoxAut", true);
  LabelTimIn = NewNamed<QLabel>("LabelTimIn");
  SpinEditIn = Spin("SpinEditIn", 300, 1500, 10, 500);
  LabelTimOut = NewNamed<QLabel>("LabelTimOut");
  SpinEditOut = Spin("SpinEditOut", 300, 2000, 10, 500);
  // BitBtn1 is Cancel and BitBtn2 is OK; the default flag makes Enter press OK.
  BitBtn1 = NewNamed<QPushButton>("BitBtn1", QString("Cancel"));
  BitBtn2 = NewNamed<QPushButton>("BitBtn2", QString("OK"));
  BitBtn2->setDefault(true);

  // S/N fields on the left.
  auto* sn = new QGridLayout;
  sn->addWidget(LabelSN, 0, 0);
  sn->addWidget(SNEdit, 0, 1);
  sn->addWidget(LabelGN, 1, 0);
  sn->addWidget(GainEdit, 1, 1);
  sn->addWidget(LabelSAD, 2, 0);
  sn->addWidget(AddrEdit, 2, 1);
  // The five check boxes span both columns from row 3, so rows 3 to 7 are filled and row ends at
  // 8; stretching that empty row keeps the fields at the top.
  int row = 3;
  for (QCheckBox* box : {CheckBoxSN, ChkBoxStrSN, SNOrderChk, ChkBoxSNDP, ChkBoxPCSN})
    sn->addWidget(box, row++, 0, 1, 2);
  sn->setRowStretch(row, 1);

  // Number limit, power-on time and chip detection on the right.
  auto* limits = new QGridLayout;
  limits->addWidget(CheckBoxCtrl, 0, 0);
  limits->addWidget(SpinEditNum, 0, 1);
  limits->addWidget(LabelPWTM, 1, 0);
  limits->addWidget(SpinEditPwr, 1, 1);
  // Passing GroupBoxCPD as the parent installs the grid on the box, so the detection controls sit
  // inside its frame.
  auto* detect = new QGridLayout(GroupBoxCPD);
  detect->addWidget(CheckBoxAut, 0, 0, 1, 2);
  detect->addWidget(LabelTimIn, 1, 0);
  detect->addWidget(SpinEditIn, 1, 1);
  detect->addWidget(LabelTimOut, 2, 0);
  detect->addWidget(SpinEditOut, 2, 1);
  limits->addWidget(GroupBoxCPD, 2, 0, 1, 2);
  // Row 3 is empty, below the group box; its stretch keeps the right column top-aligned like the
  // left one.
  limits->setRowStretch(3, 1);

  auto* top = new QHBoxLayout;
  top->addLayout(sn);
  top->addSpacing(16);
  top->addLayout(limits);

  // The output and reset boxes below.
  auto* boxes = new QGridLayout;
  boxes->addWidget(ChkBoxStrChip, 0, 0);
  boxes->addWidget(ChkBoxShutPow, 0, 1);
  boxes->addWidget(CheckBoxRst, 1, 0);
  boxes->addWidget(ChkBoxMute, 1, 1);
  auto* delay = new QHBoxLayout;
  delay->addWidget(ChkBoxDLSI);
  delay->addWidget(SpinEditDS);
  delay->addWidget(LabelmsU);
  delay->addStretch(1);
  // The delay row spans both columns of row 2, and its trailing stretch keeps the label next to
  // the spin box.
  boxes->addLayout(delay, 2, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // The leading stretch right-aligns the buttons, with OK before Cancel.
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn1);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addSpacing(8);
  all->addLayout(boxes);
  all->addSpacing(8);
  all->addLayout(buttons);
  // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized and it
  // follows the hint when captions change length.
  all->setSizeConstraint(QLayout::SetFixedSize);
}

void TKelpraCfgForm::BindHandlers() {
  // Five box–handler pairs; the other boxes here get no handler. The loop below copies action into
  // the lambda with an init-capture because a structured binding cannot be captured directly in
  // C++17.
  const std::pair<QCheckBox*, void (TKelpraCfgForm::*)()> actions[] = {
      {CheckBoxSN, &TKelpraCfgForm::CheckBoxSNClick},     {ChkBoxSNDP, &TKelpraCfgForm::ChkBoxSNDPClick},
      {CheckBoxAut, &TKelpraCfgForm::CheckBoxAutClick},   {CheckBoxCtrl, &TKelpraCfgForm::CheckBoxCtrlClick},
      {ChkBoxStrChip, &TKelpraCfgForm::ChkBoxStrChipClick}};
  // A change of state, by the operator or by loading, runs the action.
  for (const auto& [box, action] : actions)
    connect(box, &QCheckBox::toggled, this, [this, action = action] { RunGuarded([&] { (this->*action)(); }); });
  // OK closes the dialog itself, once it has stored.
  connect(BitBtn2, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn2Click(); }); });
  // Cancel goes straight to reject and, unlike OK, does not pass through RunGuarded.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TKelpraCfgForm::SetCaptions() {
  // Walks every id from 0 to Tx::Count and keeps only those of kind Settings. An id's name must
  // equal a widget's object name; a name that matches no button, label or group box is skipped
  // silently.
  for (int i = 0; i < static_cast<int>(Tx::Count); ++i) {
    const Tx id = static_cast<Tx>(i);
    if (KindOf(id) != TxKind::Settings) continue;
    // The name is converted by its explicit size, so it needs no terminator.
    const QString name = QString::fromUtf8(NameOf(id).data(), static_cast<int>(NameOf(id).size()));
    const QString text = QString::fromUtf8(tx_[id]);
    // QAbstractButton matches both the check boxes and the push buttons, so they take setText;
    // only group boxes take a title.
    if (auto* button = findChild<QAbstractButton*>(name)) {
      button->setText(text);
    } else if (auto* label = findChild<QLabel*>(name)) {
      label->setText(text);
    } else if (auto* group = findChild<QGroupBox*>(name)) {
      group->setTitle(text);
    }
  }
}

// Each field takes the string of the Tx id whose name is the field's name with a Setup prefix; a
// new field needs its own line here.
SetupSummaryTexts TKelpraCfgForm::SummaryTexts() const {
  SetupSummaryTexts t;
  t.Title = tx_.S(Tx::SetupTitle);
  t.NoNumberControl = tx_.S(Tx::SetupNoNumberControl);
  t.NumberControl = tx_.S(Tx::SetupNumberControl);
  t.SNUsed = tx_.S(Tx::SetupSNUsed);
  t.SNAddress = tx_.S(Tx::SetupSNAddress);
  t.SNGain = tx_.S(Tx::SetupSNGain);
  t.SNString = tx_.S(Tx::SetupSNString);
  t.SNBinary = tx_.S(Tx::SetupSNBinary);
  t.SNBigEndian = tx_.S(Tx::SetupSNBigEndian);
  t.SNLittleEndian = tx_.S(Tx::SetupSNLittleEndian);
  t.SNOnline = tx_.S(Tx::SetupSNOnline);
  t.SNOffline = tx_.S(Tx::SetupSNOffline);
  t.SNDisabled = tx_.S(Tx::SetupSNDisabled);
  t.AutoDetectOn = tx_.S(Tx::SetupAutoDetectOn);
  t.AutoDetectOff = tx_.S(Tx::SetupAutoDetectOff);
  t.ShutPower = tx_.S(Tx::SetupShutPower);
  t.OutPower = tx_.S(Tx::SetupOutPower);
  t.LockReset = tx_.S(Tx::SetupLockReset);
  t.ReleaseReset = tx_.S(Tx::SetupReleaseReset);
  t.RunChip = tx_.S(Tx::SetupRunChip);
  t.NotRunChip = tx_.S(Tx::SetupNotRunChip);
  t.ShutBeeper = tx_.S(Tx::SetupShutBeeper);
  t.EnableBeeper = tx_.S(Tx::SetupEnableBeeper);
  t.PowerOnTime = tx_.S(Tx::SetupPowerOnTime);
  return t;
}

}  // namespace zek
