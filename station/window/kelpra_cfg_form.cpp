/*
 * Handlers of the settings dialog. A show started by the program loads the controls from
 * st_.Settings through LoadSettingsControls. OK reads the controls back with Controls and
 * validates the S/N entries. It then stores the settings, appends the S/N lines to the main
 * window's memo, rewrites the setup summary and closes the dialog. Click handlers enable dependent
 * controls or clear the reset box. loading_ is true only while the six S/N and control boxes are
 * loaded, which stops ChkBoxSNDPClick from rewriting the S/N text during that time.
 */
#include "station/window/kelpra_cfg_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QShowEvent>

#include "station/window/error_handler.h"
#include "station/window/limited_edit.h"
#include "station/window/main_form.h"
#include "station/window/spin_edit.h"

namespace zek {

TKelpraCfgForm::TKelpraCfgForm(TProgramZEKFrm& main, StationState& st, const EditionTexts& texts)
    : QDialog(&main), main_(main), st_(st), tx_(texts) {
  setObjectName("KelpraCfgForm");
  setWindowTitle("Programmer Base Setting");
  BuildControls();
  SetCaptions();
  BindHandlers();
}

void TKelpraCfgForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // In Qt, spontaneous show events come from the window system, as when a minimized dialog is
  // restored. Only shows the program asks for reload the controls, so a restored dialog keeps the
  // operator's edits.
  if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TKelpraCfgForm::FormShow() {
  SetCaptions();
  const SettingsControls c = LoadSettingsControls(st_.Settings);
  // Loading runs the boxes' actions; the order decides where they meet
  // (the reset box is loaded after the run-chip box that may clear it).
  loading_ = true;
  CheckBoxCtrl->setChecked(c.CheckBoxCtrl);
  CheckBoxSN->setChecked(c.CheckBoxSN);
  ChkBoxStrSN->setChecked(c.ChkBoxStrSN);
  SNOrderChk->setChecked(c.SNOrderChk);
  ChkBoxSNDP->setChecked(c.ChkBoxSNDP);
  ChkBoxPCSN->setChecked(c.ChkBoxPCSN);
  loading_ = false;
  // The S/N text is set only after ChkBoxSNDP has loaded, so it stands as stored instead of being
  // converted for the box's base.
  SNEdit->SetText(QString::fromStdString(c.SNEdit));
  GainEdit->SetText(QString::fromStdString(c.GainEdit));
  AddrEdit->SetText(QString::fromStdString(c.AddrEdit));
  SpinEditNum->SetValue(c.SpinEditNum);
  ChkBoxStrChip->setChecked(c.ChkBoxStrChip);
  CheckBoxRst->setChecked(c.CheckBoxRst);
  ChkBoxShutPow->setChecked(c.ChkBoxShutPow);
  ChkBoxMute->setChecked(c.ChkBoxMute);
  CheckBoxAut->setChecked(c.CheckBoxAut);
  SpinEditIn->SetValue(c.SpinEditIn);
  SpinEditOut->SetValue(c.SpinEditOut);
  SpinEditPwr->SetValue(c.SpinEditPwr);
  SpinEditDS->SetValue(c.SpinEditDS);
}

SettingsControls TKelpraCfgForm::Controls() const {
  SettingsControls c;
  c.CheckBoxSN = CheckBoxSN->isChecked();
  c.ChkBoxStrSN = ChkBoxStrSN->isChecked();
  c.SNOrderChk = SNOrderChk->isChecked();
  c.ChkBoxSNDP = ChkBoxSNDP->isChecked();
  c.ChkBoxPCSN = ChkBoxPCSN->isChecked();
  c.SNEdit = SNEdit->text().toStdString();
  c.GainEdit = GainEdit->text().toStdString();
  c.AddrEdit = AddrEdit->text().toStdString();
  c.CheckBoxCtrl = CheckBoxCtrl->isChecked();
  c.SpinEditNum = SpinEditNum->Value();
  c.SpinEditPwr = SpinEditPwr->Value();
  c.ChkBoxStrChip = ChkBoxStrChip->isChecked();
  c.ChkBoxShutPow = ChkBoxShutPow->isChecked();
  c.CheckBoxRst = CheckBoxRst->isChecked();
  c.ChkBoxMute = ChkBoxMute->isChecked();
  // FormShow never loads ChkBoxDLSI, so the value read here is whatever the box last showed on
  // screen.
  c.ChkBoxDLSI = ChkBoxDLSI->isChecked();
  c.SpinEditDS = SpinEditDS->Value();
  c.CheckBoxAut = CheckBoxAut->isChecked();
  c.SpinEditIn = SpinEditIn->Value();
  c.SpinEditOut = SpinEditOut->Value();
  return c;
}

void TKelpraCfgForm::BitBtn2Click() {
  const SettingsControls c = Controls();
  // If an entry is refused, ReadEntries rethrows before StoreControlSettings runs. accept() is
  // then never reached, and the dialog stays open.
  const SNEntries entries = ReadEntries(c);
  StoreControlSettings(st_.Settings, c);
  StoreSNSettings(c, entries);
  // NumberLimit is read after StoreControlSettings, so the summary uses the value just stored from
  // the controls.
  main_.SetCfgInfoLines(SetupSummaryLines(c, st_.Settings.NumberLimit, SummaryTexts()));
  accept();
}

// The refused edit takes the focus, so the operator corrects it or cancels.
SNEntries TKelpraCfgForm::ReadEntries(const SettingsControls& c) {
  try {
    return ReadSNEntries(c);
  } catch (const SNEntryError& e) {
    // Gain maps to GainEdit and Value to SNEdit; any other entry falls to AddrEdit.
    LimitedEdit* edit = e.Entry == SNEntry::Gain ? GainEdit : e.Entry == SNEntry::Value ? SNEdit : AddrEdit;
    edit->setFocus();
    edit->selectAll();
    // The same SNEntryError is rethrown, so the caller still handles it after the focus has moved.
    throw;
  }
}

void TKelpraCfgForm::ShowSettingsSummary() {
  // Loading the stored settings into the controls first means Controls() reads them back as
  // stored. Any unconfirmed edits in the dialog are overwritten.
  FormShow();
  main_.SetCfgInfoLines(SetupSummaryLines(Controls(), st_.Settings.NumberLimit, SummaryTexts()));
}

void TKelpraCfgForm::StoreSNSettings(const SettingsControls& c, const SNEntries& entries) {
  // The lines are appended to the memo in the order StoreSNControls returns them.
  for (const std::string& line : StoreSNControls(st_.Settings, c, entries, st_.EepStartAddress))
    main_.Memo().AppendLine(line);
}

void TKelpraCfgForm::CheckBoxSNClick() {
  const bool on = CheckBoxSN->isChecked();
  // Disabling a control keeps its value, and Controls() still reads it.
  for (QWidget* w : std::initializer_list<QWidget*>{SNEdit, GainEdit, AddrEdit, ChkBoxStrSN, SNOrderChk, ChkBoxSNDP,
                                                    ChkBoxPCSN})
    w->setEnabled(on);
}

void TKelpraCfgForm::ChkBoxSNDPClick() {
  // While a show loads the boxes the S/N text is about to be replaced, so
  // an old text that is no number must not stop the loading.
  if (loading_) return;
  SNEdit->SetText(QString::fromStdString(SNTextForBase(SNEdit->text().toStdString(), ChkBoxSNDP->isChecked())));
}

void TKelpraCfgForm::CheckBoxAutClick() {
  SpinEditIn->setEnabled(CheckBoxAut->isChecked());
  // Both timing spins follow CheckBoxAut, whether it is on or off.
  SpinEditOut->setEnabled(CheckBoxAut->isChecked());
}

void TKelpraCfgForm::CheckBoxCtrlClick() { SpinEditNum->setEnabled(CheckBoxCtrl->isChecked()); }

void TKelpraCfgForm::ChkBoxStrChipClick() {
  // Only checking the run-chip box clears the reset box; unchecking it leaves CheckBoxRst as it
  // is.
  if (ChkBoxStrChip->isChecked()) CheckBoxRst->setChecked(false);
}

}  // namespace zek
