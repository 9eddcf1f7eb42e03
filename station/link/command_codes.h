#pragma once
// The codes of the unit protocol: packet byte 0 of every command the station
// sends, the sub-commands that ride in bytes 1-2, and the fixed bytes by
// which the units' own packets are told apart.

#include <cstdint>

namespace zek {

// Chip-operation commands.
inline constexpr uint8_t kCmdConfigImage = 0x53;      // download start: the scrambled configuration image
inline constexpr uint8_t kCmdDownloadMain = 0x55;     // main-memory download, one 4 KiB block
inline constexpr uint8_t kCmdDownloadEEP = 0x5A;      // EEPROM download
inline constexpr uint8_t kCmdSubCommand = 0x93;       // settings and one of the sub-commands below
inline constexpr uint8_t kCmdProgramBlock = 0x95;     // programming, one 4 KiB block
inline constexpr uint8_t kCmdWriteEEP = 0x96;         // EEPROM data write
inline constexpr uint8_t kCmdReadOutMain = 0x9B;      // main-memory read-out, one 4 KiB block a reply
inline constexpr uint8_t kCmdReadOutEEP = 0x9C;       // EEPROM data read-out
inline constexpr uint8_t kCmdReset = 0x8A;            // after a download; the off-line reset of every unit
inline constexpr uint8_t kCmdResetProtected = 0x86;   // after the protection data is written

// Sub-commands of kCmdSubCommand.
inline constexpr uint16_t kSubBlankCheck = 0x05;
inline constexpr uint16_t kSubErase = 0x03;
inline constexpr uint16_t kSubVerifyMain = 0x55;
inline constexpr uint16_t kSubVerifyEEP = 0x56;
inline constexpr uint16_t kSubWriteProtection = 0x53;
// The same code: the option data after the settings tell the two apart.
inline constexpr uint16_t kSubWriteOption = kSubWriteProtection;
inline constexpr uint16_t kSubReadChipID = 0x36;
inline constexpr uint16_t kSubReadInfoMemory = 0x33;
inline constexpr uint16_t kSubReadOption = 0x35;

// Byte 5 of a reset command, after the letters "REST".
inline constexpr uint8_t kResetMark = 0xA8;

// Firmware upgrade.
inline constexpr uint8_t kCmdFirmwareBlock = 0xB7;
inline constexpr uint8_t kCmdFirmwareFinish = 0xBD;

// A unit's stand-alone progress report, accepted in any state.
inline constexpr uint8_t kInfoPacketCode = 0xFD;

// Identity query and reply: the two lead bytes, then the query code or the
// reply's mode.
inline constexpr uint8_t kIdentityLead1 = 0xA3;
inline constexpr uint8_t kIdentityLead2 = 0xA5;
inline constexpr uint8_t kIdentityQuery = 0x35;
inline constexpr uint8_t kIdentityModeNormal = 0x53;
inline constexpr uint8_t kIdentityModeUpgradable = 0x35;

}  // namespace zek
