#pragma once
// Where the fields of a project file's header lie, from the file's first
// byte. The writer places each field at its name in a zeroed header and the
// reader takes each from there, so the gaps between them are never counted
// by hand. Multi-byte fields are little-endian.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zek::project_field {

inline constexpr size_t kHeaderSize = 354;  // the table T follows it

inline constexpr size_t kMagic = 0;  // plain
inline constexpr std::string_view kMagicText = "Kelpra";
inline constexpr size_t kFormatVersion = 6;
inline constexpr size_t kModelCode = 7;  // read into FamilyCode

// The three names: GBK XOR the key, then plain zeros to the field's end.
inline constexpr uint8_t kNameKey = 0x3D;
inline constexpr size_t kModelName = 8;
inline constexpr size_t kModelNameWidth = 16;
inline constexpr size_t kChipName = 24;
inline constexpr size_t kChipNameWidth = 20;
inline constexpr size_t kObjectFileName = 44;
inline constexpr size_t kObjectFileNameWidth = 48;

inline constexpr size_t kMainAcc32 = 124;
inline constexpr size_t kFileAcc32 = 128;
inline constexpr size_t kParsedByteSum = 132;
inline constexpr size_t kNumberLimit = 156;  // not read: the configuration area carries it
inline constexpr size_t kFile1Start = 160;
inline constexpr size_t kFile1End = 164;
inline constexpr size_t kSnGain = 168;
inline constexpr size_t kChipFlashSizeKB = 170;
inline constexpr size_t kLayoutMark = 256;  // bytes 1, 0; not checked
inline constexpr size_t kFlashBytes = 258;
inline constexpr size_t kEepSize = 262;
inline constexpr size_t kInfoSize = 264;
inline constexpr size_t kChipStartAddress = 280;
inline constexpr size_t kEepStartAddress = 284;
inline constexpr size_t kInfoStartAddress = 288;
inline constexpr size_t kSpareByte = 304;  // the next byte is 0, not checked
// The 16-bit sums, 4 bytes each and in this order.
inline constexpr size_t kMainAcc16 = 306;
inline constexpr size_t kMainCrc16 = 310;
inline constexpr size_t kEepAcc16 = 314;
inline constexpr size_t kEepCrc16 = 318;

static_assert(kModelName + kModelNameWidth == kChipName);
static_assert(kChipName + kChipNameWidth == kObjectFileName);
static_assert(kEepCrc16 + 4 + 32 == kHeaderSize);  // 32 zero bytes end the header

}  // namespace zek::project_field
