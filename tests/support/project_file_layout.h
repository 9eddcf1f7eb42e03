#pragma once
// Where the parts of a project file lie, as the tests expect them: the
// header's size fixes them up to the main section, whatever the chip.

#include <cstddef>

namespace zek::testing::project_layout {

inline constexpr size_t kTableAt = 354;        // T[0 .. 2048]
inline constexpr size_t kCfgTagAt = 2403;      // "CFG" under its key
inline constexpr size_t kConfigKeyAt = 2406;   // the area's key byte c
inline constexpr size_t kConfigAt = 2407;      // its 2048 scrambled bytes
inline constexpr size_t kMfmTagAt = 4455;      // "MFM", then the chip start
inline constexpr size_t kMainKeyAt = 4462;     // the main section's first key
inline constexpr size_t kSumFromEnd = 256 + 4;  // the sum, then the random tail

// The main section of F bytes: a key, then a fresh key after every KiB.
constexpr size_t MainSectionSize(size_t flash_bytes) { return 1 + flash_bytes + flash_bytes / 1024; }

}  // namespace zek::testing::project_layout
