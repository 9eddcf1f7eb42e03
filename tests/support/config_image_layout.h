#pragma once
// The configuration image as the tests expect it, written out here rather
// than taken from the station: a station constant that moves a field shows
// in every test that builds or reads an image with these. The check words
// come from a routine of their own, so a station check that goes wrong is
// not repeated by the images the tests build.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

namespace zek::testing {

// Image offsets; the settings block's fields too, counted from the image.
namespace layout {
inline constexpr size_t kImageSize = 1536;
inline constexpr size_t kMagic = 0;     // "PXZW"
inline constexpr size_t kSettings = 4;  // the 64-byte settings block
inline constexpr size_t kFamilyCode = 5;
inline constexpr size_t kChipClassCode = 6;
inline constexpr size_t kChipIndex = 7;
inline constexpr size_t kRandomByte = 8;
inline constexpr size_t kAutoDetectFlags = 9;
inline constexpr size_t kRandomWord = 10;
inline constexpr size_t kFlashSizeKB = 12;
inline constexpr size_t kEepSize = 14;
inline constexpr size_t kPageSize = 16;
inline constexpr size_t kInfoSize = 18;
inline constexpr size_t kCtrlFlags = 20;  // eight bytes
inline constexpr size_t kChipStartAddress = 28;
inline constexpr size_t kMainCrc16 = 36;
inline constexpr size_t kMainAcc16 = 38;
inline constexpr size_t kEepCrc16 = 40;
inline constexpr size_t kEepAcc16 = 42;
inline constexpr size_t kChipInTime = 52;  // eight bytes, to SNLength
inline constexpr size_t kChipOutTime = 53;
inline constexpr size_t kEepStartAddress = 60;
inline constexpr size_t kInfoStartAddress = 64;
inline constexpr size_t kNumberLimit = 68;
inline constexpr size_t kSnGain = 72;
inline constexpr size_t kSnAddress = 74;
inline constexpr size_t kSnValue = 78;
inline constexpr size_t kZeroWord = 82;
inline constexpr size_t kFill = 84;  // random bytes up to the first check
inline constexpr size_t kFirstCheck = 252;
inline constexpr size_t kFirstSum = 254;
inline constexpr size_t kChipName = 256;
inline constexpr size_t kChipNameWidth = 16;
inline constexpr size_t kObjectFileName = 272;
inline constexpr size_t kObjectFileNameWidth = 48;
inline constexpr size_t kOptionCopy = 320;  // OptionBuffer[0 .. 187]
inline constexpr size_t kOptionCopySize = 188;
inline constexpr size_t kSecondCheck = 508;
inline constexpr size_t kSecondSum = 510;
inline constexpr size_t kOptions = 512;  // OptionBuffer[0 .. 1023]
inline constexpr size_t kOptionsSize = 1024;
}  // namespace layout

// The 16-bit check from its description: r := 0; for each byte b,
// k := 0x4A12 if r is odd else 0, r := (r >> 1) XOR b XOR k.
inline uint16_t ShiftXorCheck16(std::span<const uint8_t> bytes) {
  uint16_t r = 0;
  for (uint8_t b : bytes) r = static_cast<uint16_t>((r >> 1) ^ b ^ ((r & 1) ? 0x4A12 : 0));
  return r;
}

// The plain byte sum, kept to 16 bits.
inline uint16_t ByteSum16(std::span<const uint8_t> bytes) {
  uint16_t s = 0;
  for (uint8_t b : bytes) s = static_cast<uint16_t>(s + b);
  return s;
}

// Both check words of an image (or a longer area that starts with one):
// each check over every byte before it, each sum over every byte before
// it, the check just stored included.
inline void SealImage(std::span<uint8_t> image) {
  for (auto [check, sum] : {std::pair{layout::kFirstCheck, layout::kFirstSum},
                            std::pair{layout::kSecondCheck, layout::kSecondSum}}) {
    const uint16_t c = ShiftXorCheck16(image.first(check));
    image[check] = static_cast<uint8_t>(c);
    image[check + 1] = static_cast<uint8_t>(c >> 8);
    const uint16_t s = ByteSum16(image.first(sum));
    image[sum] = static_cast<uint8_t>(s);
    image[sum + 1] = static_cast<uint8_t>(s >> 8);
  }
}

}  // namespace zek::testing
