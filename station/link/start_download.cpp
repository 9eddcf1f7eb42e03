/*
 * Starts configuration-image downloads and counts the units that completed one. Each slot's
 * PortDownload moves from none to pending to succeeded. StartDownload sets pending and takes back
 * any success it replaces; CountDownloadSuccess turns pending into succeeded once. This keeps
 * DownloadsDone equal to the number of succeeded slots.
 */
#include "station/link/start_download.h"

#include "serial/comm_port.h"
#include "station/data/format.h"
#include "station/data/info_lines.h"
#include "station/link/command_codes.h"
#include "station/link/config_image.h"
#include "station/link/operation_states.h"
#include "station/link/progress.h"

namespace zek {

void StartDownload(StationState& st, int port) {
  // Until this download succeeds the unit holds nothing whole.
  if (st.PortDownload[port] == kDownloadSucceeded) --st.DownloadsDone;
  st.PortDownload[port] = kDownloadPending;
  st.TimeGauge = 0;
  st.PortRxLen[port] = 0;
  st.PortState[port] = kStateDownloadStart;
  AddInfoLine(st, Format("Programmer %d : Start to download data......", {port + 1}));
  StartProgress(st, 500, true, port);
  SendConfigImage(st, kCmdConfigImage, static_cast<uint16_t>(st.Random.Below(65535)), port);
}

int StartCommandLineDownload(StationState& st) {
  st.DownloadsDone = 0;
  st.PortDownload.fill(kDownloadNone);
  int started = 0;
  for (int slot = 0; slot < kPortSlots; ++slot) {
    // Any non-zero connected value qualifies here, and busy slots are not skipped.
    if (st.PortConnected[slot] == 0 || st.PortUpgrading[slot] != 0) continue;
    StartDownload(st, slot);
    ++started;
  }
  return started;
}

bool OpenPortsIdentified(const StationState& st) {
  // By slot: a hang-up shortens the list but leaves the later slots open.
  for (int slot = 0; slot < kPortSlots; ++slot) {
    const bool open = st.PortComm[slot] != nullptr && st.PortComm[slot]->IsOpen();
    if (open && st.PortConnected[slot] == 0) return false;
  }
  return true;
}

void CountDownloadSuccess(StationState& st, int port) {
  // Only pending counts, so a repeated success report, or one for a slot that was never started,
  // adds nothing.
  if (st.PortDownload[port] != kDownloadPending) return;
  st.PortDownload[port] = kDownloadSucceeded;
  ++st.DownloadsDone;
}

}  // namespace zek
