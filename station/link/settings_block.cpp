/*
 * Builds the 64-byte settings block from the station's chip descriptor, image sums and programmer
 * settings. BuildSettingsBlock checks that the block fits at the offset in a port's packet area,
 * then passes a fixed-size view to WriteSettingsBlock. WriteSettingsBlock zeroes the block and
 * puts each field at its settings_field offset. Every write draws two values from the station's
 * generator.
 */
#include "station/link/settings_block.h"

#include <algorithm>

#include "station/data/byte_order.h"

namespace zek {

void WriteSettingsBlock(StationState& st, std::span<uint8_t, kSettingsBlockSize> block) {
  namespace set_at = settings_field;
  uint8_t* b = block.data();
  const ProgrammerSettings& s = st.Settings;
  // Zeroing first leaves every byte that no line below names at 0, so earlier packet bytes never
  // show through the block's unused positions.
  std::fill(block.begin(), block.end(), 0);
  b[set_at::kFamilyCode] = st.FamilyCode;
  b[set_at::kChipClassCode] = st.ChipClassCode;
  b[set_at::kChipIndex] = st.ChipIndex;
  // Below(255) keeps the draw within 0..254, so the cast to a byte loses nothing.
  b[set_at::kRandomByte] = static_cast<uint8_t>(st.Random.Below(255));
  b[set_at::kAutoDetectFlags] = s.AutoDetectFlags;
  Put16(b + set_at::kRandomWord, st.Random.Below(65535));
  Put16(b + set_at::kFlashSizeKB, st.FlashSizeKB);
  Put16(b + set_at::kEepSize, st.EepSize);
  Put16(b + set_at::kPageSize, st.PageSize);
  Put16(b + set_at::kInfoSize, st.InfoSize);
  // The eight flag bytes are gathered in order and copied as one run from kCtrlFlags: CtrlFlags
  // lands first and CtrlFlags8 eighth.
  const uint8_t ctrl[8] = {s.CtrlFlags,  s.CtrlFlags2, s.CtrlFlags3, s.CtrlFlags4,
                           s.CtrlFlags5, s.CtrlFlags6, s.CtrlFlags7, s.CtrlFlags8};
  std::copy(std::begin(ctrl), std::end(ctrl), b + set_at::kCtrlFlags);
  Put32(b + set_at::kChipStartAddress, st.ChipStartAddress);
  Put32(b + set_at::kOptionStartAddress, st.OptionStartAddress);
  Put16(b + set_at::kMainCrc16, st.MainCrc16);
  Put16(b + set_at::kMainAcc16, st.MainAcc16);
  Put16(b + set_at::kEepCrc16, st.EepCrc16);
  Put16(b + set_at::kEepAcc16, st.EepAcc16);
  Put16(b + set_at::kOptionCrc16, st.OptionCrc16);
  Put16(b + set_at::kOptionAcc16, st.OptionAcc16);
  b[set_at::kChipInTime] = s.ChipInTime;
  b[set_at::kChipOutTime] = s.ChipOutTime;
  b[set_at::kPowerOnTime] = s.PowerOnTime;
  b[set_at::kSettingByte51] = s.SettingByte51;
  b[set_at::kSclkSetting] = s.SclkSetting;
  b[set_at::kOkNgDelay] = s.OkNgDelay;
  b[set_at::kSnFlags] = s.SNFlags;
  b[set_at::kSnLength] = s.SNLength;
  Put32(b + set_at::kEepStartAddress, st.EepStartAddress);
  Put32(b + set_at::kInfoStartAddress, st.InfoStartAddress);
}

void BuildSettingsBlock(StationState& st, size_t offset, int port) {
  auto packet = st.PortPacketBuf[port].span();
  // The first test keeps the subtraction from wrapping. For example, a 70-byte area takes offset 6
  // (64 bytes left) but refuses offset 7 (63 left).
  if (offset > packet.size() || packet.size() - offset < kSettingsBlockSize) return;
  WriteSettingsBlock(st, packet.subspan(offset).first<kSettingsBlockSize>());
}

}  // namespace zek
