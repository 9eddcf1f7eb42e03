#pragma once
// Where the fields of the configuration image and of the settings block
// inside it lie. The link writes both from these names and a project read
// takes them back and checks them with the same ones, so writer and reader
// cannot drift apart. Multi-byte fields are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zek {

inline constexpr size_t kSettingsBlockSize = 64;
inline constexpr size_t kConfigImageSize = 1536;

// Offsets from the settings block's first byte (byte 0 stays 0).
namespace settings_field {
inline constexpr size_t kFamilyCode = 1;
inline constexpr size_t kChipClassCode = 2;
inline constexpr size_t kChipIndex = 3;
inline constexpr size_t kRandomByte = 4;
inline constexpr size_t kAutoDetectFlags = 5;
inline constexpr size_t kRandomWord = 6;
inline constexpr size_t kFlashSizeKB = 8;
inline constexpr size_t kEepSize = 10;
inline constexpr size_t kPageSize = 12;
inline constexpr size_t kInfoSize = 14;
inline constexpr size_t kCtrlFlags = 16;  // CtrlFlags to CtrlFlags8, a byte each
inline constexpr size_t kChipStartAddress = 24;
inline constexpr size_t kOptionStartAddress = 28;
inline constexpr size_t kMainCrc16 = 32;
inline constexpr size_t kMainAcc16 = 34;
inline constexpr size_t kEepCrc16 = 36;
inline constexpr size_t kEepAcc16 = 38;
inline constexpr size_t kOptionCrc16 = 44;
inline constexpr size_t kOptionAcc16 = 46;
// ChipInTime to SNLength, a byte each and in this order.
inline constexpr size_t kChipInTime = 48;
inline constexpr size_t kChipOutTime = 49;
inline constexpr size_t kPowerOnTime = 50;
inline constexpr size_t kSettingByte51 = 51;
inline constexpr size_t kSclkSetting = 52;
inline constexpr size_t kOkNgDelay = 53;
inline constexpr size_t kSnFlags = 54;
inline constexpr size_t kSnLength = 55;
inline constexpr size_t kEepStartAddress = 56;
inline constexpr size_t kInfoStartAddress = 60;
}  // namespace settings_field

// Offsets from the configuration image's first byte.
namespace image_field {
inline constexpr size_t kMagic = 0;
inline constexpr std::array<uint8_t, 4> kMagicBytes = {'P', 'X', 'Z', 'W'};
inline constexpr size_t kSettings = 4;  // the settings block, built in place
inline constexpr size_t kNumberLimit = 68;
inline constexpr size_t kSnGain = 72;
inline constexpr size_t kSnAddress = 74;
inline constexpr size_t kSnValue = 78;
inline constexpr size_t kFill = 84;  // random bytes up to the first check
// Each check word holds Check16 of every byte before it; each sum word the
// 16-bit sum of every byte before it, that check included.
inline constexpr size_t kFirstCheck = 252;
inline constexpr size_t kFirstSum = 254;
inline constexpr size_t kChipName = 256;
inline constexpr size_t kChipNameWidth = 16;
inline constexpr size_t kObjectFileName = 272;
inline constexpr size_t kObjectFileNameWidth = 48;
// OptionBuffer from its start, up to the second check: the only option
// bytes both check words cover.
inline constexpr size_t kOptionCopy = 320;
inline constexpr size_t kSecondCheck = 508;
inline constexpr size_t kSecondSum = 510;
inline constexpr size_t kOptions = 512;  // OptionBuffer[0 ..], to the image's end
inline constexpr size_t kOptionCopySize = kSecondCheck - kOptionCopy;
inline constexpr size_t kOptionsSize = kConfigImageSize - kOptions;

static_assert(kSettings + kSettingsBlockSize == kNumberLimit);
static_assert(kSecondSum + sizeof(uint16_t) == kOptions);
}  // namespace image_field

}  // namespace zek
