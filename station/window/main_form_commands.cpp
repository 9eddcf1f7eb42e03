// Operation commands.

#include <QFrame>
#include <QToolButton>

#include "station/data/info_lines.h"
#include "station/link/control_settings.h"
#include "station/link/operation_steps.h"
#include "station/link/slot_commands.h"
#include "station/window/main_form.h"
#include "station/window/text_entry.h"

namespace zek {
namespace {

// Each entry pairs a start step with the values StartOnEligibleSlots takes through RunSlotCommand;
// kWriteEEP runs the StartWriteOTP step and carries its own line text.
constexpr SlotCommand kBlankCheck{StartBlankCheck};
constexpr SlotCommand kErase{StartErase};
constexpr SlotCommand kProgram{StartProgram};
constexpr SlotCommand kVerifyMain{StartVerifyMain, 1};
constexpr SlotCommand kVerifyEEP{StartVerifyEEP, 1};
constexpr SlotCommand kWriteEEP{StartWriteOTP, 0, "Chip %d : Do Chip EEP Data Programming......"};
constexpr SlotCommand kProtect{StartProtect, 1};
constexpr SlotCommand kWriteOption{StartWriteOption, 1};
constexpr SlotCommand kReadChipID{StartReadChipID, 1};
constexpr SlotCommand kReadChipInfo{StartReadChipInfo, 1};
constexpr SlotCommand kReadChipOption{StartReadChipOption, 1};

}  // namespace

// FileLoaded is set by LoadObjectFile, so a file whose read failed midway still counts as loaded
// here.
bool TProgramZEKFrm::FileGuard() {
  if (st_.FileLoaded != 0) return true;
  st_.Views.Boxes->Information("Please load object file!");
  return false;
}

bool TProgramZEKFrm::ChipGuard() {
  if (st_.ChipSelected != 0) return true;
  st_.Views.Boxes->Information("Please select the chip type!");
  return false;
}

// An empty refusal from BusyRefusal means go ahead; any other text is logged as an info line, not
// shown in a box.
bool TProgramZEKFrm::IdleGuard() {
  const std::string refusal = BusyRefusal(st_);
  if (refusal.empty()) return true;
  AddInfoLine(refusal);
  return false;
}

// A command may start on idle units while others work, as long as the
// control bytes the working units read for every packet stay as they are.
bool TProgramZEKFrm::ControlsGuard() {
  // When the read control states match what working units use, a command may start while they are
  // busy; otherwise every unit must be idle.
  if (!ControlSettingsWouldChange(st_, ReadControlStates())) return true;
  return IdleGuard();
}

// Guards run in order (file only when needs_file, then chip, then controls), so the operator sees
// the first unmet need; settings are collected just before the start so the units receive the
// current controls.
void TProgramZEKFrm::RunSlotCommand(bool needs_file, const SlotCommand& command) {
  if (needs_file && !FileGuard()) return;
  if (!ChipGuard() || !ControlsGuard()) return;
  AddPlainLine(st_, "");
  CollectControlSettings();
  StartOnEligibleSlots(st_, command);
}

void TProgramZEKFrm::SpdBtnDownLoadClick() {
  if (!FileGuard() || !ChipGuard() || !ControlsGuard()) return;
  CollectControlSettings();
  StartDownloadOnEligibleSlots(st_);
}

void TProgramZEKFrm::AutoSpdBtnClick() {
  // Focus moves to Panel1 even when a guard then refuses the run.
  Panel1->setFocus();
  if (!FileGuard() || !ChipGuard() || !ControlsGuard()) return;
  CollectControlSettings();
  AddPlainLine(st_, ">--------------------------------------------");
  StartAutoSequence(st_);
}

void TProgramZEKFrm::SpdBtnBlankClick() { RunSlotCommand(false, kBlankCheck); }
void TProgramZEKFrm::SpdBtnEraseClick() { RunSlotCommand(false, kErase); }
void TProgramZEKFrm::SpdBtnProgClick() { RunSlotCommand(true, kProgram); }
void TProgramZEKFrm::SpdBtnVerifyClick() { RunSlotCommand(true, kVerifyMain); }
void TProgramZEKFrm::VerifyChipEEPData1Click() { RunSlotCommand(true, kVerifyEEP); }
void TProgramZEKFrm::ProtectChip1Click() { RunSlotCommand(false, kProtect); }
void TProgramZEKFrm::WriteChipOption1Click() { RunSlotCommand(false, kWriteOption); }
void TProgramZEKFrm::WriteChipEepData1Click() { RunSlotCommand(true, kWriteEEP); }
void TProgramZEKFrm::ReadChipIDInfo1Click() { RunSlotCommand(false, kReadChipID); }
void TProgramZEKFrm::ReadChipInfoMemory1Click() { RunSlotCommand(false, kReadChipInfo); }
void TProgramZEKFrm::ReadChipOption1Click() { RunSlotCommand(false, kReadChipOption); }

void TProgramZEKFrm::SpeedButtonRDClick() {
  if (!ChipGuard()) return;
  // Read-back needs no loaded file; its own refusal is checked before the control guard and only
  // logged.
  if (const std::string refusal = ReadBackRefusal(st_); !refusal.empty()) return AddInfoLine(refusal);
  if (!ControlsGuard()) return;
  CollectControlSettings();
  StartReadMainBack(st_);
}

void TProgramZEKFrm::ReadChipEepData1Click() {
  if (!ChipGuard()) return;
  if (const std::string refusal = ReadBackRefusal(st_); !refusal.empty()) return AddInfoLine(refusal);
  if (!ControlsGuard()) return;
  // BeginReadEepBack runs before the settings are collected and SendReadEepBack after them.
  BeginReadEepBack(st_);
  CollectControlSettings();
  SendReadEepBack(st_);
}

// Reset runs with no guard, even while units are busy.
void TProgramZEKFrm::ResetProg1Click() { ResetConnectedUnits(st_); }

void TProgramZEKFrm::FormKeyPress(char key) {
  // Only a blank or Enter acts, and only while AutoSpdBtn is enabled; it then goes through the
  // same guards as a click.
  if (key != ' ' && key != '\r') return;
  // A blank or Enter typed into a text box belongs to that box alone.
  if (TakesTypedText(focusWidget())) return;
  if (!AutoSpdBtn->isEnabled()) return;
  Panel1->setFocus();
  AutoSpdBtnClick();
}

}  // namespace zek
