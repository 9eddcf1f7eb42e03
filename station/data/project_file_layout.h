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

inline constexpr size_t kMagicAt = 0;  // plain
inline constexpr std::string_view kMagicText = "Kelpra";
inline constexpr size_t kFormatVersionAt = 6;
inline constexpr size_t kModelCodeAt = 7;  // read into FamilyCode

// The three names: GBK XOR the key, then plain zeros to the field's end.
inline constexpr uint8_t kNameKey = 0x3D;
inline constexpr size_t kModelNameAt = 8;
inline constexpr size_t kModelNameWidth = 16;
inline constexpr size_t kChipNameAt = 24;
inline constexpr size_t kChipNameWidth = 20;
inline constexpr size_t kObjectFileNameAt = 44;
inline constexpr size_t kObjectFileNameWidth = 48;

inline constexpr size_t kMainAcc32At = 124;
inline constexpr size_t kFileAcc32At = 128;
inline constexpr size_t kParsedByteSumAt = 132;
inline constexpr size_t kNumberLimitAt = 156;  // not read: the configuration area carries it
inline constexpr size_t kFile1StartAt = 160;
inline constexpr size_t kFile1EndAt = 164;
inline constexpr size_t kSnGainAt = 168;
inline constexpr size_t kChipFlashSizeKBAt = 170;
inline constexpr size_t kLayoutMarkAt = 256;  // bytes 1, 0; not checked
inline constexpr size_t kFlashBytesAt = 258;
inline constexpr size_t kEepSizeAt = 262;
inline constexpr size_t kInfoSizeAt = 264;
inline constexpr size_t kChipStartAddressAt = 280;
inline constexpr size_t kEepStartAddressAt = 284;
inline constexpr size_t kInfoStartAddressAt = 288;
inline constexpr size_t kSpareByteAt = 304;  // the next byte is 0, not checked
// The 16-bit sums, 4 bytes each and in this order.
inline constexpr size_t kMainAcc16At = 306;
inline constexpr size_t kMainCrc16At = 310;
inline constexpr size_t kEepAcc16At = 314;
inline constexpr size_t kEepCrc16At = 318;

static_assert(kModelNameAt + kModelNameWidth == kChipNameAt);
static_assert(kChipNameAt + kChipNameWidth == kObjectFileNameAt);
static_assert(kEepCrc16At + 4 + 32 == kHeaderSize);  // 32 zero bytes end the header

}  // namespace zek::project_field
