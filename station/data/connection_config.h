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

// ReadConnectionIni of AppDir's "ConfigZEK.ini" when it exists, else
// ScanSerialPorts.
void LoadDeviceConfig(StationState& st, PortListView& combo);

// LoadDeviceConfig in two halves, so a caller can read before it changes
// anything: AppDir's file read whole (nothing when there is none; raises
// FileError when it cannot be opened or read, having changed nothing),
// then the list made from it, or from the scan when there was no file.
std::optional<ConnectionIni> ReadDeviceConfigFile(const StationState& st);
void ApplyDeviceConfig(StationState& st, const std::optional<ConnectionIni>& ini, PortListView& combo);

// Reads every line after the line "[Connection]": a TOTDEV line gives the
// slot count, a DEV<n> line names slot n-1. Keys match without regard to
// case. Raises FileError when the file cannot be opened or read.
ConnectionIni ReadConnectionFile(const std::string& path);

// Clears the list, sets PortSlotCount, and for each device its slot's
// PortComName, its component's CommName and a list item. The box text ends
// as PortComName[0].
void ApplyConnectionIni(StationState& st, const ConnectionIni& ini, PortListView& combo);

// Both in turn: a file that cannot be read changes nothing.
void ReadConnectionIni(StationState& st, const std::string& path, PortListView& combo);

// The slot count of an upper-cased TOTDEV line: the first decimal digit
// from its sixth character on; 0 for a line of five characters or less or
// one without a digit. One digit only: "TOTDEV=10" gives 1.
uint8_t ParseDeviceCount(std::string_view line);

// Clears the list and fills it with the ports st.PortScan lists (the FTDI
// and Silicon Labs ports that can be opened now). None: the box text says
// so and PortSlotCount stays; else PortSlotCount is their number (at most
// the ten slots) and the text is the last item.
void ScanSerialPorts(StationState& st, PortListView& combo);

// The window's "save COM info" command: writes the list to AppDir's
// "ConfigZEK.ini" (slot count, then at most five device lines) and says
// so in a message box; with an empty list it only says there is nothing
// to save. The file is replaced whole (ReplaceFileAtomically): a link
// keeps leading to it and its mode carries over. Raises FileError when the
// file cannot be written, leaving any earlier file as it was.
void SaveCOMConfigtoFile1Click(StationState& st);

}  // namespace zek
