#pragma once
// What both end-to-end benchmarks take on their command line: how many
// units (--units N, 1 to 10) and how large an image (--kb K, 4 to 2048).

#include <cstdint>
#include <string>
#include <vector>

namespace zek::bench {

struct RunOptions {
  int units = 10;
  uint16_t kb = 128;
};

// An unknown option, or one without a number after it, prints the usage
// line and ends the process with status 2: a run must measure what it
// was asked to.
RunOptions ParseRunOptions(int argc, char** argv);

// The units' line names, COM1 onwards.
std::vector<std::string> LineNames(int units);

}  // namespace zek::bench
