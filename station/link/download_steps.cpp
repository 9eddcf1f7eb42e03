// Reply handlers of the download chain: configuration image, main-memory
// blocks, then (with the EEPROM steps) the EEPROM block.
#include "station/data/info_lines.h"
#include "station/link/command_builders.h"
#include "station/link/command_codes.h"
#include "station/link/operation_steps.h"
#include "station/link/progress.h"
#include "station/link/start_download.h"

namespace zek {
namespace {

// Ends progress as a success and counts it, then sends kCmdReset as the download's last packet.
void FinishDownload(StationState& st, int port) {
  EndProgress(st, false, port);
  CountDownloadSuccess(st, port);
  AddPortInfoLine(st, "Download Success!", port);
  SendResetCommand(st, kCmdReset, port);
}

// Has the BlockSender shape that AdvanceBlock calls for each further main block.
void SendDownloadBlock(StationState& st, int port) {
  SendFlashBlock(st, kCmdDownloadMain, st.PortBlockIndex[port], st.ChipStartAddress, port);
}

}  // namespace

void OnConfigImageReply(StationState& st, uint8_t status, int port) {
  if (!Succeeded(status)) return FailStep(st, status, port);
  StartDownloadMain(st, port);
}

// With gauge offset 1 the gauge runs one ahead of the block index; once the last block is
// acknowledged, the chain goes on to the EEPROM step when enabled, or else finishes.
void OnDownloadMainReply(StationState& st, uint8_t status, int port) {
  if (!Succeeded(status)) return FailStep(st, status, port);
  if (AdvanceBlock(st, port, 1, SendDownloadBlock)) return;
  if (st.EepStepsEnabled) return StartDownloadEEP(st, port);
  FinishDownload(st, port);
}

void OnDownloadEEPReply(StationState& st, uint8_t status, int port) {
  if (!Succeeded(status)) return FailStep(st, status, port);
  FinishDownload(st, port);
}

}  // namespace zek
