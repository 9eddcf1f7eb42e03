/*
 * Translates between the settings dialog's controls and ProgrammerSettings. LoadSettingsControls
 * unpacks flag bits and scales stored time units into milliseconds. On OK, StoreControlSettings
 * runs first, ReadSNEntries then checks the S/N texts, StoreSNControls writes them, and
 * SetupSummaryLines reports the result. StoreSNControls keeps the number-limit bit that
 * StoreControlSettings set, so that order matters.
 */
#include "station/data/settings_controls.h"

#include "station/data/errors.h"
#include "station/data/format.h"

namespace zek {
namespace {

constexpr uint8_t kSNOn = 0x01;
constexpr uint8_t kSNBigEndian = 0x02;
constexpr uint8_t kSNString = 0x04;
constexpr uint8_t kSNDecimal = 0x10;
constexpr uint8_t kSNAtEep = 0x40;
constexpr uint8_t kNumberLimitOn = 0x80;

bool Bit(uint8_t value, uint8_t mask) { return (value & mask) != 0; }

}  // namespace

SettingsControls LoadSettingsControls(const ProgrammerSettings& s) {
  SettingsControls c;
  c.CheckBoxCtrl = Bit(s.SNFlags, kNumberLimitOn);
  c.CheckBoxSN = Bit(s.SNFlags, kSNOn);
  c.ChkBoxStrSN = Bit(s.SNFlags, kSNString);
  c.SNOrderChk = Bit(s.SNFlags, kSNBigEndian);
  c.ChkBoxSNDP = Bit(s.SNFlags, kSNDecimal);
  c.ChkBoxPCSN = false;
  c.SNEdit = Format(c.ChkBoxSNDP ? "%d" : "0x%0.8x", {s.SNValue});
  c.GainEdit = Format("0x%0.2x", {s.SNGain});
  c.AddrEdit = Format("0x%0.8x", {s.SNAddress});
  c.SpinEditNum = s.NumberLimit;
  c.ChkBoxStrChip = Bit(s.CtrlFlags3, 0x02);
  c.CheckBoxRst = Bit(s.CtrlFlags3, 0x04);
  c.ChkBoxShutPow = !Bit(s.CtrlFlags3, 0x01);
  c.ChkBoxMute = Bit(s.CtrlFlags, 0x80);
  // The box counts as checked when any of the low three bits is set, though storing it checked
  // sets all three.
  c.CheckBoxAut = Bit(s.AutoDetectFlags, 0x07);
  // Times are stored in steps of 30 ms, or 10 ms for power-on, so a ChipInTime of 17 shows as 510.
  c.SpinEditIn = s.ChipInTime * 30;
  c.SpinEditOut = s.ChipOutTime * 30;
  c.SpinEditPwr = s.PowerOnTime * 10;
  c.SpinEditDS = s.OkNgDelay * 30;
  return c;
}

void StoreControlSettings(ProgrammerSettings& s, const SettingsControls& c) {
  // The edits' ranges keep every quotient within a byte.
  s.PowerOnTime = static_cast<uint8_t>(c.SpinEditPwr / 10);
  // Division truncates, so 515 ms stores 17 and reloads as 510.
  s.ChipInTime = static_cast<uint8_t>(c.SpinEditIn / 30);
  s.ChipOutTime = static_cast<uint8_t>(c.SpinEditOut / 30);
  s.OkNgDelay = static_cast<uint8_t>(c.SpinEditDS / 30);
  s.AutoDetectFlags = c.CheckBoxAut ? s.AutoDetectFlags | 0x07 : s.AutoDetectFlags & 0xF0;
  // 0x6F clears only bits 0x80 and 0x10, the two this dialog sets again from its boxes; 0xF0 below
  // does the same for the low nibble of CtrlFlags3.
  s.CtrlFlags &= 0x6F;
  if (c.ChkBoxMute) s.CtrlFlags |= 0x80;
  if (c.ChkBoxDLSI) s.CtrlFlags |= 0x10;
  s.CtrlFlags3 &= 0xF0;
  // The bit is stored inverted: it is set when the shut-power box is unchecked.
  if (!c.ChkBoxShutPow) s.CtrlFlags3 |= 0x01;
  if (c.ChkBoxStrChip) s.CtrlFlags3 |= 0x02;
  if (c.CheckBoxRst) s.CtrlFlags3 |= 0x04;
  s.CtrlFlags2 = s.CtrlFlags4 = s.CtrlFlags5 = s.CtrlFlags6 = 0;
  // -1 marks no limit.
  s.NumberLimit = c.CheckBoxCtrl ? c.SpinEditNum : -1;
  s.SNFlags = c.CheckBoxCtrl ? s.SNFlags | kNumberLimitOn : s.SNFlags & ~kNumberLimitOn;
}

SNEntries ReadSNEntries(const SettingsControls& c) {
  // Turns a failed conversion into SNEntryError naming the edit, so the caller can tell which edit
  // was refused.
  auto read = [](const std::string& text, SNEntry entry) {
    try {
      return StrToInt(text);
    } catch (const ConvertError&) {
      throw SNEntryError(text, entry);
    }
  };
  SNEntries entries;
  // Read first and whatever the S/N box says, so a bad gain is reported even with the S/N off.
  entries.Gain = static_cast<uint16_t>(read(c.GainEdit, SNEntry::Gain));
  // With the S/N off its edits are disabled and not read.
  if (!c.CheckBoxSN) return entries;
  entries.Value = read(c.SNEdit, SNEntry::Value);
  entries.Address = read(c.AddrEdit, SNEntry::Address);
  return entries;
}

std::vector<std::string> StoreSNControls(ProgrammerSettings& s, const SettingsControls& c, const SNEntries& entries,
                                         uint32_t eep_start_address) {
  s.SNLength = 4;
  // Keeps only bit 0x80, so the S/N bits are rebuilt from scratch while the number limit's bit
  // survives.
  s.SNFlags &= kNumberLimitOn;
  s.SNGain = entries.Gain;
  if (!c.CheckBoxSN) {
    s.SNValue = 0;
    s.SNAddress = -1;
    return {"> Serial No function is not used!"};
  }
  s.SNFlags |= kSNOn;
  // The three formats are exclusive here: string beats big-endian, which beats decimal, so
  // checking all three stores only kSNString.
  if (c.ChkBoxStrSN) {
    s.SNFlags |= kSNString;
  } else if (c.SNOrderChk) {
    s.SNFlags |= kSNBigEndian;
  } else if (c.ChkBoxSNDP) {
    s.SNFlags |= kSNDecimal;
  }
  s.SNValue = entries.Value;
  s.SNAddress = entries.Address;
  // The address is compared unsigned; with an EEP start of 0xF000, an address of 0xF010 sets
  // kSNAtEep.
  if (static_cast<uint32_t>(s.SNAddress) >= eep_start_address) s.SNFlags |= kSNAtEep;
  return {"> Serial No. function is used : ",
          Format("> SN Address is 0x%0.6x,Current SN is 0x%0.8x.", {s.SNAddress, s.SNValue})};
}

std::vector<std::string> SetupSummaryLines(const SettingsControls& c, int32_t number_limit,
                                           const SetupSummaryTexts& t) {
  std::vector<std::string> lines{t.Title};
  lines.push_back(c.CheckBoxCtrl ? Format(t.NumberControl, {number_limit}) : t.NoNumberControl);
  if (c.CheckBoxSN) {
    lines.push_back(t.SNUsed + c.SNEdit + t.SNAddress + c.AddrEdit + t.SNGain + c.GainEdit);
    lines.push_back((c.ChkBoxStrSN ? t.SNString : t.SNBinary) + (c.SNOrderChk ? t.SNBigEndian : t.SNLittleEndian) +
                    (c.ChkBoxPCSN ? t.SNOnline : t.SNOffline));
  } else {
    lines.push_back(t.SNDisabled);
  }
  lines.push_back(c.CheckBoxAut ? t.AutoDetectOn : t.AutoDetectOff);
  lines.push_back(c.ChkBoxShutPow ? t.ShutPower : t.OutPower);
  lines.push_back((c.CheckBoxRst ? t.LockReset : t.ReleaseReset) + (c.ChkBoxStrChip ? t.RunChip : t.NotRunChip));
  lines.push_back(c.ChkBoxMute ? t.ShutBeeper : t.EnableBeeper);
  // The power-on time comes from the edit as it stands, not from the stored quotient, so 105 ms
  // shows as 105ms though 10 units are stored.
  lines.push_back(t.PowerOnTime + Format("%dms", {c.SpinEditPwr}));
  return lines;
}

std::string SNTextForBase(const std::string& text, bool decimal) {
  // For example, "0x1FFFFFFFF" keeps 0xFFFFFFFF, which shows as 4294967295 in decimal.
  const uint32_t low = static_cast<uint32_t>(StrToInt64(text));
  return Format(decimal ? "%u" : "0x%0.8x", {low});
}

}  // namespace zek
