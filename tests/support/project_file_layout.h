#pragma once
// Where the parts of a project file lie, as the tests expect them: the
// header's size fixes them up to the main section, whatever the chip.

#include <cstddef>
#include <cstdint>

namespace zek::testing::project_layout {

// Header fields the tests reach one by one.
inline constexpr uint8_t kNameKey = 0x3D;
inline constexpr size_t kChipNameAt = 24;  // 20 bytes
inline constexpr size_t kChipNameWidth = 20;
inline constexpr size_t kObjectNameAt = 44;  // 48 bytes
inline constexpr size_t kObjectNameWidth = 48;
inline constexpr size_t kSnGainAt = 168;
inline constexpr size_t kInfoSizeAt = 264;
inline constexpr size_t kChipStartAt = 280;
inline constexpr size_t kEepStartAt = 284;
inline constexpr size_t kInfoStartAt = 288;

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
