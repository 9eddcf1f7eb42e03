/*
 * Reads the --units and --kb options into RunOptions and names the lines COM1 onwards.
 */
#include "bench/e2e/run_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "station/data/station_state.h"

namespace zek::bench {
namespace {

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--units N] [--kb K]\n", program);
  std::exit(2);
}

// Accepts only a whole optionally signed decimal that fits an int; empty text, trailing characters
// or overflow give nullopt.
std::optional<int> WholeNumber(const char* text) {
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [at, error] = std::from_chars(text, end, value);
  if (error != std::errc() || at != end || at == text) return std::nullopt;
  return value;
}

}  // namespace

RunOptions ParseRunOptions(int argc, char** argv) {
  RunOptions o;
  // Options are read in pairs. A name with no value after it ends in Usage, while out-of-range
  // numbers are clamped, so --kb 1 runs with 4.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::optional<int> value = i + 1 < argc ? WholeNumber(argv[i + 1]) : std::nullopt;
    if (!value.has_value() || (name != "--units" && name != "--kb")) Usage(argv[0]);
    if (name == "--units") o.units = std::clamp(*value, 1, kPortSlots);
    if (name == "--kb") o.kb = static_cast<uint16_t>(std::clamp(*value, 4, 2048));
  }
  return o;
}

std::vector<std::string> LineNames(int units) {
  std::vector<std::string> names;
  for (int i = 1; i <= units; ++i) names.push_back("COM" + std::to_string(i));
  return names;
}

}  // namespace zek::bench
