#include "station/data/connection_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "serial/comm_port.h"
#include "station/data/errors.h"
#include "station/data/file_replace.h"
#include "station/data/format.h"

namespace zek {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr std::string_view kNoPortText = "无可用的串口";
constexpr std::string_view kNothingToSave = "未连接设备，请先连接好设备！";
constexpr std::string_view kSaved = "当前的串口信息已保存！";

// Reads one line without its line end (LF, or CR LF from a file written
// elsewhere). False at the end of the file; raises FileError on a read
// error.
bool ReadLine(std::FILE* file, const std::string& path, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && std::ferror(file)) throw FileError(errno, path);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits at the start of `text` spell, held at one past the
// slots: anything longer is out of range all the same, and cannot wrap.
int LeadingNumber(std::string_view text) {
  int number = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    number = std::min(number * 10 + (text[i] - '0'), kPortSlots + 1);
  }
  return number;
}

void ReadDeviceLine(const std::string& line, ConnectionIni& ini) {
  if (line.size() < 4 || !IsDigit(line[3])) return;
  const int slot = LeadingNumber(std::string_view(line).substr(3)) - 1;
  if (slot < 0 || slot >= kPortSlots) return;
  size_t c = line.find('C');
  ini.Devices.emplace_back(slot, c == std::string::npos ? std::string() : line.substr(c));
}

// Reads every line after the line "[Connection]": a TOTDEV line gives the
// slot count, a DEV<n> line names slot n-1. Keys match without regard to
// case. Raises FileError when the file cannot be opened or read.
ConnectionIni ReadConnectionFile(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw FileError(errno, path);
  ConnectionIni ini;
  std::string line;
  bool found = false;
  while (!found && ReadLine(file.get(), path, line)) found = line == "[Connection]";
  while (found && ReadLine(file.get(), path, line)) {
    std::string upper = UpperCase(line);
    if (StartsWith(upper, "TOTDEV")) {
      ini.SlotCount = ParseDeviceCount(upper);
    } else if (StartsWith(upper, "DEV")) {
      ReadDeviceLine(upper, ini);
    }
  }
  return ini;
}

// Clears the list, sets PortSlotCount, and for each device its slot's
// PortComName, its component's CommName and a list item. The box text ends
// as PortComName[0].
void ApplyConnectionIni(StationState& st, const ConnectionIni& ini, PortListView& combo) {
  combo.ClearItems();
  for (const auto& [slot, name] : ini.Devices) {
    st.PortComName[slot] = name;
    combo.AddItem(name);
    if (st.PortComm[slot]) st.PortComm[slot]->SetCommName(name);
  }
  if (ini.SlotCount) st.PortSlotCount = *ini.SlotCount;
  combo.SetText(st.PortComName[0]);
}

}  // namespace

uint8_t ParseDeviceCount(std::string_view line) {
  for (size_t i = 5; i < line.size(); ++i) {
    if (IsDigit(line[i])) return static_cast<uint8_t>(std::min(LeadingNumber(line.substr(i)), kPortSlots));
  }
  return 0;
}

void ScanSerialPorts(StationState& st, PortListView& combo) {
  combo.ClearItems();
  if (st.PortScan) {
    for (const std::string& name : st.PortScan()) combo.AddItem(name);
  }
  std::vector<std::string> items = combo.Items();
  if (items.empty()) {
    combo.SetText(std::string(kNoPortText));
    return;
  }
  // The per-port tables have ten slots; a longer list must not carry the
  // slot loops past them.
  st.PortSlotCount = static_cast<uint8_t>(std::min<size_t>(items.size(), kPortSlots));
  combo.SetText(items.back());
}

std::optional<ConnectionIni> ReadDeviceConfigFile(const StationState& st) {
  std::string path = st.AppDir + kConnectionFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  return ReadConnectionFile(path);
}

void ApplyDeviceConfig(StationState& st, const std::optional<ConnectionIni>& ini, PortListView& combo) {
  if (ini) {
    ApplyConnectionIni(st, *ini, combo);
  } else {
    ScanSerialPorts(st, combo);
  }
}

void SaveCOMConfigtoFile1Click(StationState& st) {
  std::vector<std::string> items = st.Views.ComboBoxCOM->Items();
  if (items.empty()) {
    st.Views.Boxes->Plain(std::string(kNothingToSave));
    return;
  }
  std::string text = "[Customers]\nCustomer=AUTO\n[Connection]\n";
  text += Format("TotDev=%d", {static_cast<int>(items.size())}) + "\n";
  for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kPortSlots); ++i) {
    text += Format("Dev%d=", {static_cast<int>(i + 1)}) + items[i] + "\n";
  }
  ReplaceFileAtomically(st.AppDir + kConnectionFileName, text);
  st.Views.Boxes->Plain(std::string(kSaved));
}

}  // namespace zek
