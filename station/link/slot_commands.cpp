/*
 * Starts the operator's commands on the port slots. ForEligibleSlots visits slots 0 up to
 * kPortSlots and runs a start action on each slot that SlotEligible accepts. The public starters
 * wrap it with per-slot resets and log lines. Each start sets the slot's state, logs a line,
 * starts its progress and sends the first packet. The refusal functions return a ready log line,
 * or an empty string when the command may go ahead. Read-backs use slot 0 alone.
 */
#include "station/link/slot_commands.h"

#include "station/data/format.h"
#include "station/data/info_lines.h"
#include "station/link/command_builders.h"
#include "station/link/command_codes.h"
#include "station/link/operation_states.h"
#include "station/link/operation_steps.h"
#include "station/link/progress.h"
#include "station/link/start_download.h"

namespace zek {
namespace {

constexpr char kNoUnit[] = "Please connect the device first!";
constexpr char kUnitBusy[] = "Programmer %d is busy, please wait!";

// Visits the eligible slots in ascending order; returns how many.
template <typename F>
int ForEligibleSlots(StationState& st, F&& start) {
  int started = 0;
  for (int slot = 0; slot < kPortSlots; ++slot) {
    if (!SlotEligible(st, slot)) continue;
    start(slot);
    ++started;
  }
  return started;
}

// The three chip-data reads differ only in state, line and sub-command. The state is set before
// the request goes out, so a reply finds the slot already in its read state.
void StartChipDataRead(StationState& st, uint8_t state, const char* line, uint16_t sub_code, int port) {
  st.PortState[port] = state;
  AddInfoLine(st, Format(line, {port + 1}));
  StartProgress(st, 200, false, port);
  SendSettingsOnly(st, kCmdSubCommand, sub_code, port);
}

}  // namespace

bool SlotEligible(const StationState& st, int slot) {
  // The kPortSlots bound keeps the index inside the arrays even when PortSlotCount is larger. Only
  // a connected value of exactly 1 counts as identified.
  return slot >= 0 && slot < st.PortSlotCount && slot < kPortSlots && st.PortConnected[slot] == 1 &&
         st.PortBusy[slot] == 0;
}

int StartOnEligibleSlots(StationState& st, const SlotCommand& command) {
  const int started = ForEligibleSlots(st, [&](int slot) {
    // The flag is shared with the slots already working: a command that
    // starts nowhere leaves it to them.
    if (command.TimeGauge >= 0) st.TimeGauge = static_cast<uint8_t>(command.TimeGauge);
    // Unlike StartAutoSequence, this clears the slot's pending receive count. PortAutoSeq 0 marks
    // a single command rather than a step of the automatic sequence.
    st.PortRxLen[slot] = 0;
    st.PortAutoSeq[slot] = 0;
    if (command.SlotLine != nullptr) AddInfoLine(st, Format(command.SlotLine, {slot + 1}));
    command.Start(st, slot);
  });
  // A count of zero logs the connect line even when units are connected but all of them are busy.
  if (started == 0) AddInfoLine(st, kNoUnit);
  return started;
}

int StartAutoSequence(StationState& st) {
  const int started = ForEligibleSlots(st, [&](int slot) {
    st.PortAutoSeq[slot] = 1;
    AddInfoLine(st, Format("Chip %d : Start Auto-Programming, do chip blank checking......", {slot + 1}));
    StartBlankCheck(st, slot);
  });
  if (started == 0) AddInfoLine(st, kNoUnit);
  return started;
}

int StartDownloadOnEligibleSlots(StationState& st) {
  // No line is logged here; the caller sees the count of 0.
  return ForEligibleSlots(st, [&](int slot) { StartDownload(st, slot); });
}

void StartReadChipID(StationState& st, int port) {
  StartChipDataRead(st, kStateReadChipID, "Chip %d : Read Chip ID data......", kSubReadChipID, port);
}

void StartReadChipInfo(StationState& st, int port) {
  StartChipDataRead(st, kStateReadChipInfo, "Chip %d : Read Chip Info Memory......", kSubReadInfoMemory, port);
}

void StartReadChipOption(StationState& st, int port) {
  StartChipDataRead(st, kStateReadChipOption, "Chip %d : Read Chip Option Data......", kSubReadOption, port);
}

std::string BusyRefusal(const StationState& st) {
  for (int slot = 0; slot < kPortSlots; ++slot) {
    // The scan covers every kPortSlots slot, whatever PortSlotCount says, and names the lowest
    // busy slot.
    if (st.PortBusy[slot] != 0) return Format(kUnitBusy, {slot + 1});
  }
  return {};
}

std::string ReadBackRefusal(const StationState& st) {
  // Connection is tested first, so an unconnected slot 0 gets the connect line rather than the
  // busy line.
  if (st.PortConnected[0] == 0) return kNoUnit;
  if (st.PortBusy[0] != 0) return Format(kUnitBusy, {1});
  return {};
}

std::string ReadOutRefusal(const StationState& st) {
  // No connection test here, since saving the read-out images needs no unit.
  return st.PortBusy[0] != 0 ? Format(kUnitBusy, {1}) : std::string{};
}

void StartReadMainBack(StationState& st) {
  AddPlainLine(st, "");
  AddInfoLine(st, "Chip 1 : Read chip all memory......");
  st.PortRxLen[0] = 0;
  st.TimeGauge = 0;
  st.PortAutoSeq[0] = 0;
  st.PortState[0] = kStateReadOut;
  StartProgress(st, st.FlashSizeKB, true, 0);
  // The first request asks for the block that PortBlockIndex[0] holds; this function leaves that
  // index as it stands.
  SendSettingsOnly(st, kCmdReadOutMain, st.PortBlockIndex[0], 0);
}

void BeginReadEepBack(StationState& st) {
  st.PortRxLen[0] = 0;
  st.PortState[0] = kStateReadEEP;
  st.TimeGauge = 0;
  st.PortAutoSeq[0] = 0;
  AddPlainLine(st, "");
  AddInfoLine(st, "Chip 1 : Read Chip EEP Data......");
}

void SendReadEepBack(StationState& st) {
  // The progress is timed (false) over 300 ticks, where the chip-data reads use 200.
  StartProgress(st, 300, false, 0);
  SendSettingsOnly(st, kCmdReadOutEEP, 0, 0);
}

void ResetConnectedUnits(StationState& st) {
  for (int slot = 0; slot < st.PortSlotCount && slot < kPortSlots; ++slot) {
    // Only a connected value of exactly 1 is reset; the busy flag is not consulted.
    if (st.PortConnected[slot] == 1) SendResetCommand(st, kCmdReset, slot);
  }
}

}  // namespace zek
