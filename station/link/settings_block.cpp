#include "station/link/settings_block.h"

#include <algorithm>

#include "station/data/byte_order.h"

namespace zek {

void WriteSettingsBlock(StationState& st, std::span<uint8_t, kSettingsBlockSize> block) {
  namespace at = settings_field;
  uint8_t* b = block.data();
  const ProgrammerSettings& s = st.Settings;
  std::fill(block.begin(), block.end(), 0);
  b[at::kFamilyCode] = st.FamilyCode;
  b[at::kChipClassCode] = st.ChipClassCode;
  b[at::kChipIndex] = st.ChipIndex;
  b[at::kRandomByte] = static_cast<uint8_t>(st.Random.Below(255));
  b[at::kAutoDetectFlags] = s.AutoDetectFlags;
  Put16(b + at::kRandomWord, st.Random.Below(65535));
  Put16(b + at::kFlashSizeKB, st.FlashSizeKB);
  Put16(b + at::kEepSize, st.EepSize);
  Put16(b + at::kPageSize, st.PageSize);
  Put16(b + at::kInfoSize, st.InfoSize);
  const uint8_t ctrl[8] = {s.CtrlFlags,  s.CtrlFlags2, s.CtrlFlags3, s.CtrlFlags4,
                           s.CtrlFlags5, s.CtrlFlags6, s.CtrlFlags7, s.CtrlFlags8};
  std::copy(std::begin(ctrl), std::end(ctrl), b + at::kCtrlFlags);
  Put32(b + at::kChipStartAddress, st.ChipStartAddress);
  Put32(b + at::kOptionStartAddress, st.OptionStartAddress);
  Put16(b + at::kMainCrc16, st.MainCrc16);
  Put16(b + at::kMainAcc16, st.MainAcc16);
  Put16(b + at::kEepCrc16, st.EepCrc16);
  Put16(b + at::kEepAcc16, st.EepAcc16);
  Put16(b + at::kOptionCrc16, st.OptionCrc16);
  Put16(b + at::kOptionAcc16, st.OptionAcc16);
  b[at::kChipInTime] = s.ChipInTime;
  b[at::kChipOutTime] = s.ChipOutTime;
  b[at::kPowerOnTime] = s.PowerOnTime;
  b[at::kSettingByte51] = s.SettingByte51;
  b[at::kSclkSetting] = s.SclkSetting;
  b[at::kOkNgDelay] = s.OkNgDelay;
  b[at::kSnFlags] = s.SNFlags;
  b[at::kSnLength] = s.SNLength;
  Put32(b + at::kEepStartAddress, st.EepStartAddress);
  Put32(b + at::kInfoStartAddress, st.InfoStartAddress);
}

void BuildSettingsBlock(StationState& st, size_t offset, int port) {
  auto packet = st.PortPacketBuf[port].span();
  if (offset > packet.size() || packet.size() - offset < kSettingsBlockSize) return;
  WriteSettingsBlock(st, packet.subspan(offset).first<kSettingsBlockSize>());
}

}  // namespace zek
