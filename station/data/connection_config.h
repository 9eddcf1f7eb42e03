#pragma once
// Which serial ports lead to programmer units: from "ConfigZEK.ini" in the
// program folder when it is there, else from the machine's serial-port
// list (USB virtual COM ports of the FTDI and Silicon Labs families that
// can be opened now). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "station/data/station_state.h"
#include "station/data/views.h"

namespace zek {

inline constexpr const char* kConnectionFileName = "ConfigZEK.ini";

// The "[Connection]" section of a connection file, read but not applied.
struct ConnectionIni {
  std::optional<uint8_t> SlotCount;                  // the last TOTDEV line's
  std::vector<std::pair<int, std::string>> Devices;  // slot and name, in file order
};

// AppDir's "ConfigZEK.ini" read whole, so a caller can read before it
// changes anything: nothing when there is no such file; raises FileError
// when it cannot be opened or read. Every line after the line
// "[Connection]" counts, keys matched without regard to case: a TOTDEV line
// gives the slot count (ParseDeviceCount), a DEV<n> line names slot n-1
// (n the whole number after DEV; a line for no slot 1-10 is left out).
std::optional<ConnectionIni> ReadDeviceConfigFile(const StationState& st);

// The list made from what ReadDeviceConfigFile read, or from the scan when
// there was no file. From the file: the list cleared, PortSlotCount set,
// and for each device its slot's PortComName, its component's CommName and
// a list item; the box text ends as PortComName[0].
void ApplyDeviceConfig(StationState& st, const std::optional<ConnectionIni>& ini, PortListView& combo);

// The slot count of an upper-cased TOTDEV line: the whole number whose
// first digit is the first one from its sixth character on, held to the
// ten slots ("TOTDEV=10" gives 10, "TOTDEV=12" 10); 0 without a digit.
uint8_t ParseDeviceCount(std::string_view line);

// Clears the list and fills it with the ports st.PortScan lists (the FTDI
// and Silicon Labs ports that can be opened now). None: the box text says
// so and PortSlotCount stays; else PortSlotCount is their number (at most
// the ten slots) and the text is the last item.
void ScanSerialPorts(StationState& st, PortListView& combo);

// The window's "save COM info" command: writes the list to AppDir's
// "ConfigZEK.ini" (the list's length, then one device line for each of
// its first ten names) and says so in a message box; with an empty list it
// only says there is nothing to save. The file is replaced whole (ReplaceFileAtomically): a link
// keeps leading to it and its mode carries over. Raises FileError when the
// file cannot be written, leaving any earlier file as it was.
void SaveCOMConfigtoFile1Click(StationState& st);

}  // namespace zek
