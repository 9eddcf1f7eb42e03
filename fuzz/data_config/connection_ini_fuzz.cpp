// Arbitrary bytes as "ConfigZEK.ini", read the way the station reads it:
// the reader never overruns the slot tables and never leaves more slots
// than there are.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "station/data/connection_config.h"
#include "station/data/port_list_model.h"

namespace {

// One folder a run, removed when the run ends.
struct RunFolder {
  RunFolder() : path("/tmp/zek-fuzz-config-" + std::to_string(getpid()) + "/") {
    std::filesystem::create_directories(path);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  const std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zek::StationState st;
  static const RunFolder run;
  const std::string& folder = run.path;
  st.AppDir = folder;
  FILE* file = std::fopen((folder + zek::kConnectionFileName).c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  zek::PortListModel combo;
  zek::ApplyDeviceConfig(st, zek::ReadDeviceConfigFile(st), combo);
  if (st.PortSlotCount > zek::kPortSlots) __builtin_trap();
  return 0;
}
