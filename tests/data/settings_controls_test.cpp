/*
 * Checks how the settings dialog's controls are filled from programmer settings and written back.
 * Spin-edit times are stored in coarser units and reload rounded down, some flag bytes keep bits
 * the controls don't set while others are cleared, and the S/N edits are parsed in a fixed order,
 * with a refusal naming the first bad one. StoreSNControls takes the entries ReadSNEntries
 * returns, so each S/N case reads first and stores second. The setup summary is built from texts
 * the caller supplies, and SNTextForBase and SpinEditValue are checked on edit text alone.
 */
#include "station/data/settings_controls.h"

#include <gtest/gtest.h>

#include "station/data/errors.h"
#include "station/data/format.h"
#include "station/data/spin_edit_value.h"
#include "tests/support/case_names.h"

namespace zek {
namespace {

// The texts are passed in, not built into SetupSummaryLines, and their uneven spacing and commas
// (',Little Endian', 'SN Gain: ' with no indent) are copied verbatim, which the expected lines
// below depend on.
SetupSummaryTexts EnglishSummary() {
  SetupSummaryTexts t;
  t.Title = "Programmer Setup:";
  t.NoNumberControl = "  > No Number Control Enabled";
  t.NumberControl = "   > Enable Number Control : %d.";
  t.SNUsed = "  > S/N Function Used, SN=";
  t.SNAddress = ",Address=";
  t.SNGain = "SN Gain: ";
  t.SNString = "  > Use String S/N ";
  t.SNBinary = "  > Use Binary S/N ";
  t.SNBigEndian = ", Big Endian";
  t.SNLittleEndian = ",Little Endian";
  t.SNOnline = ", Enable PC On-Line SN";
  t.SNOffline = ", Disable PC On-Line SN";
  t.SNDisabled = "  > S/N Function Disabled";
  t.AutoDetectOn = "  > Enable Auto-Chip Detect";
  t.AutoDetectOff = "  > Disable Auto-Chip Detect";
  t.ShutPower = "  > Shut Power After Programmed";
  t.OutPower = "  > Out Power After programmed";
  t.LockReset = "  > Lock Reset Signal, ";
  t.ReleaseReset = "  > Release Reset Signal, ";
  t.RunChip = "Run Chip after programmed";
  t.NotRunChip = "Not Run after programmed";
  t.ShutBeeper = "  > Shut Beeper";
  t.EnableBeeper = "  > Enable Beeper";
  t.PowerOnTime = "  > Power On Time ";
  return t;
}

// Default-constructed settings load as these control values; the S/N value and address show as
// eight hex digits, the gain as two.
TEST(LoadSettingsControls, ShowsTheStartUpSettings) {
  const SettingsControls c = LoadSettingsControls(ProgrammerSettings{});
  EXPECT_EQ(c.SpinEditIn, 510);
  EXPECT_EQ(c.SpinEditOut, 510);
  EXPECT_EQ(c.SpinEditPwr, 100);
  EXPECT_EQ(c.SpinEditDS, 2100);
  EXPECT_TRUE(c.CheckBoxAut);
  EXPECT_FALSE(c.CheckBoxSN);
  EXPECT_FALSE(c.CheckBoxCtrl);
  EXPECT_TRUE(c.ChkBoxShutPow);
  EXPECT_FALSE(c.CheckBoxRst);
  EXPECT_EQ(c.SNEdit, "0x00000000");
  EXPECT_EQ(c.AddrEdit, "0x00000000");
  EXPECT_EQ(c.GainEdit, "0x00");
}

TEST(LoadSettingsControls, ReadsEveryBitAndTheDisplayBase) {
  ProgrammerSettings s;
  s.SNFlags = 0x97;  // limit, decimal, string, big-endian, on
  // The decimal bit in SNFlags makes the value show signed, so -2 stays '-2'; gain and address
  // stay hex, the address printing -1 as its 32-bit pattern 0xFFFFFFFF.
  s.SNValue = -2;
  s.SNGain = 0x1234;
  s.SNAddress = -1;
  s.CtrlFlags3 = 0x07;
  s.CtrlFlags = 0x80;
  s.AutoDetectFlags = 0x02;  // any of bits 0-2
  const SettingsControls c = LoadSettingsControls(s);
  EXPECT_TRUE(c.CheckBoxCtrl && c.CheckBoxSN && c.ChkBoxStrSN && c.SNOrderChk && c.ChkBoxSNDP);
  // PC on-line S/N stays off because its bit is not among those in 0x97.
  EXPECT_FALSE(c.ChkBoxPCSN);
  EXPECT_EQ(c.SNEdit, "-2");
  EXPECT_EQ(c.GainEdit, "0x1234");
  EXPECT_EQ(c.AddrEdit, "0xFFFFFFFF");
  EXPECT_TRUE(c.ChkBoxStrChip && c.CheckBoxRst && c.ChkBoxMute && c.CheckBoxAut);
  EXPECT_FALSE(c.ChkBoxShutPow);
}

TEST(StoreControlSettings, DropsRemaindersAndKeepsForeignBits) {
  ProgrammerSettings s;
  s.CtrlFlags = 0x6F | 0x80;
  s.CtrlFlags3 = 0xFF;
  s.AutoDetectFlags = 0xF7;
  s.CtrlFlags2 = s.CtrlFlags4 = s.CtrlFlags5 = s.CtrlFlags6 = 0x55;
  SettingsControls c;
  c.SpinEditPwr = 105;
  c.SpinEditIn = 500;
  c.SpinEditOut = 2000;
  c.SpinEditDS = 1000;
  c.CheckBoxAut = false;
  c.ChkBoxMute = false;
  c.ChkBoxDLSI = false;
  c.ChkBoxShutPow = true;
  c.ChkBoxStrChip = true;
  c.CheckBoxRst = false;
  c.CheckBoxCtrl = true;
  c.SpinEditNum = 500;
  StoreControlSettings(s, c);
  // Times are stored in whole units, truncating: power-on 105 / 10 = 10, chip-in 500 / 30 = 16,
  // chip-out 2000 / 30 = 66, delay 1000 / 30 = 33.
  EXPECT_EQ(s.PowerOnTime, 10);
  EXPECT_EQ(s.ChipInTime, 16);
  EXPECT_EQ(s.ChipOutTime, 66);
  EXPECT_EQ(s.OkNgDelay, 33);
  // Auto-detect off clears only bits 0-2, so 0xF7 becomes 0xF0 and the high bits are kept.
  EXPECT_EQ(s.AutoDetectFlags, 0xF0);
  // Only bit 7 of 0xEF is cleared; the boxes switched on in the second store raise 0x6F to 0xFF,
  // so they account for bits 4 and 7.
  EXPECT_EQ(s.CtrlFlags, 0x6F);
  // CtrlFlags3 keeps its high nibble; of its low four bits only bit 1 stays set for these boxes.
  EXPECT_EQ(s.CtrlFlags3, 0xF2);
  // These control bytes are cleared whatever they held.
  EXPECT_EQ(s.CtrlFlags2 | s.CtrlFlags4 | s.CtrlFlags5 | s.CtrlFlags6, 0);
  // With number control on, the limit is the spin value and SNFlags holds only bit 7; with it off,
  // the limit becomes -1 and SNFlags 0.
  EXPECT_EQ(s.NumberLimit, 500);
  EXPECT_EQ(s.SNFlags, 0x80);
  // 1000 ms stored as 33 comes back as 990, below the edit's minimum.
  EXPECT_EQ(LoadSettingsControls(s).SpinEditDS, 990);

  // Turning the boxes the other way sets back the bits the first store cleared.
  c.CheckBoxCtrl = false;
  c.CheckBoxAut = true;
  c.ChkBoxMute = c.ChkBoxDLSI = true;
  StoreControlSettings(s, c);
  EXPECT_EQ(s.NumberLimit, -1);
  EXPECT_EQ(s.SNFlags, 0x00);
  EXPECT_EQ(s.AutoDetectFlags, 0xF7);
  EXPECT_EQ(s.CtrlFlags, 0xFF);
}

// One S/N store case: the four boxes, the address text, the EEPROM start it is compared with, and
// the SNFlags expected.
struct SNCase {
  bool on, string, big, decimal;
  std::string address;
  uint32_t eep_start;
  uint8_t flags;  // with the number-limit bit set before
};

class StoreSNControlsTest : public ::testing::TestWithParam<SNCase> {};

TEST_P(StoreSNControlsTest, SetsTheFlagsOfTheFirstChoiceAndTheAddressBit) {
  const SNCase& k = GetParam();
  ProgrammerSettings s;
  // All bits are set first, so flags shows which bits the store rebuilds; bit 7, the number-limit
  // bit, survives in every row.
  s.SNFlags = 0xFF;
  SettingsControls c;
  c.CheckBoxSN = k.on;
  c.ChkBoxStrSN = k.string;
  c.SNOrderChk = k.big;
  c.ChkBoxSNDP = k.decimal;
  // '$' is read as a hex prefix, as the expected 0x12345678 shows.
  c.SNEdit = "$12345678";
  c.GainEdit = "0x10005";
  c.AddrEdit = k.address;
  // The store takes what ReadSNEntries parsed from the same controls, not the edit texts.
  const std::vector<std::string> lines = StoreSNControls(s, c, ReadSNEntries(c), k.eep_start);
  EXPECT_EQ(s.SNFlags, k.flags);
  // The length is 4 in every row, S/N on or off.
  EXPECT_EQ(s.SNLength, 4);
  EXPECT_EQ(s.SNGain, 5);  // low 16 bits, also when the S/N is off
  if (k.on) {
    EXPECT_EQ(s.SNValue, 0x12345678);
    EXPECT_EQ(s.SNAddress, StrToInt(k.address));
    EXPECT_EQ(lines, (std::vector<std::string>{"> Serial No. function is used : ",
                                               Format("> SN Address is 0x%0.6x,Current SN is 0x12345678.",
                                                      {s.SNAddress})}));
  } else {
    // With the S/N off, value and address become 0 and -1 whatever the edits hold.
    EXPECT_EQ(s.SNValue, 0);
    EXPECT_EQ(s.SNAddress, -1);
    EXPECT_EQ(lines, std::vector<std::string>{"> Serial No function is not used!"});
  }
}

// String wins over big-endian and decimal, and big-endian over decimal (0x85, 0x83, 0x91); bit 6
// is set when the address, taken unsigned, is at or above the EEPROM start, so 0xFF below 0x100
// leaves it clear while -1, read as 0xFFFFFFFF, sets it.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreSNControlsTest,
    ::testing::Values(SNCase{false, true, true, true, "0x100", 0, 0x80},
                      SNCase{true, true, true, true, "0xFF", 0x100, 0x85},
                      SNCase{true, false, true, true, "0xFF", 0x100, 0x83},
                      SNCase{true, false, false, true, "0xFF", 0x100, 0x91},
                      SNCase{true, false, false, false, "0xFF", 0x100, 0x81},
                      SNCase{true, false, false, false, "0x100", 0x100, 0xC1},
                      SNCase{true, false, false, false, "-1", 0x100, 0xC1},  // unsigned compare
                      SNCase{true, false, false, false, "0xFFFFFFFE", 0xFFFFFFFF, 0x81},
                      SNCase{true, false, false, false, "0xFFFFFFFF", 0xFFFFFFFF, 0xC1}),
                         [](const auto& info) { return std::to_string(info.index) + "_At" + ::zek::testing::CaseName(info.param.address) + "_Eep" + ::zek::testing::Hex(info.param.eep_start); });

// entry names the edit a refusal blames and is unused when message is empty.
struct RefusalCase {
  const char* name;
  bool on;
  const char *gain, *value, *address;
  const char* message;  // empty: every edit OK reads is a number
  SNEntry entry;
};

class ReadSNEntriesTest : public ::testing::TestWithParam<RefusalCase> {};

// The first edit, in OK's order, that is no 32-bit integer is named with
// the conversion message; with the S/N off its value and address are not
// read at all.
TEST_P(ReadSNEntriesTest, NamesTheFirstEditThatIsNoNumber) {
  const RefusalCase& k = GetParam();
  SettingsControls c;
  c.CheckBoxSN = k.on;
  c.GainEdit = k.gain;
  c.SNEdit = k.value;
  c.AddrEdit = k.address;
  // An empty message means every edit read parses; gain is 3 from both '3' and '0x10003', so only
  // its low 16 bits are kept.
  if (*k.message == 0) {
    const SNEntries entries = ReadSNEntries(c);
    EXPECT_EQ(entries.Gain, 3);
    // With the S/N off the value and address edits are never parsed and come back as 0 and -1, so
    // junk there passes.
    EXPECT_EQ(entries.Value, k.on ? -1 : 0);
    EXPECT_EQ(entries.Address, k.on ? 0x3FF0 : -1);
    return;
  }
  try {
    ReadSNEntries(c);
    // Reaching here means the call returned instead of throwing SNEntryError.
    ADD_FAILURE() << "accepted";
  } catch (const SNEntryError& e) {
    EXPECT_STREQ(e.what(), k.message);
    EXPECT_EQ(e.Entry, k.entry);
  }
}

// Rows fix the order: gain first, even with the S/N off, then value, then address; an empty gain
// is refused, and so is a decimal value above 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSNEntriesTest,
    ::testing::Values(
        RefusalCase{"ValueTooLarge", true, "3", "9999999999", "0x3FF0", "'9999999999' is not a valid integer value",
                    SNEntry::Value},
        RefusalCase{"DecimalAboveSigned", true, "3", "2415919104", "0x3FF0", "'2415919104' is not a valid integer value",
                    SNEntry::Value},
        RefusalCase{"GainFirst", true, "0xG", "junk", "junk", "'0xG' is not a valid integer value", SNEntry::Gain},
        RefusalCase{"EmptyGainWithSNOff", false, "", "1", "1", "'' is not a valid integer value", SNEntry::Gain},
        RefusalCase{"Address", true, "3", "1", "here", "'here' is not a valid integer value", SNEntry::Address},
        RefusalCase{"OffReadsOnlyTheGain", false, "3", "junk", "junk", "", SNEntry::Gain},
        RefusalCase{"AllNumbers", true, "0x10003", "-1", "0x3FF0", "", SNEntry::Gain}),
    [](const auto& info) { return std::string(info.param.name); });

// The S/N line copies SNEdit, AddrEdit and GainEdit as typed, unparsed, which is why 'x40' appears
// unchanged.
TEST(SetupSummaryLines, ListsEveryChoiceWithTheControlTexts) {
  SettingsControls c;
  EXPECT_EQ(SetupSummaryLines(c, -1, EnglishSummary()),
            (std::vector<std::string>{"Programmer Setup:", "  > No Number Control Enabled", "  > S/N Function Disabled",
                                      "  > Enable Auto-Chip Detect", "  > Shut Power After Programmed",
                                      "  > Lock Reset Signal, Not Run after programmed", "  > Enable Beeper",
                                      "  > Power On Time 100ms"}));
  c.CheckBoxCtrl = true;
  c.CheckBoxSN = true;
  c.ChkBoxStrSN = true;
  c.SNOrderChk = true;
  c.ChkBoxPCSN = true;
  c.SNEdit = "12";
  c.AddrEdit = "x40";
  c.GainEdit = "2";
  c.CheckBoxAut = false;
  c.ChkBoxShutPow = false;
  c.CheckBoxRst = false;
  c.ChkBoxStrChip = true;
  c.ChkBoxMute = true;
  c.SpinEditPwr = 105;
  // The limit argument fills the %d of the number-control text, and the power-on line appends the
  // spin value and 'ms'.
  EXPECT_EQ(SetupSummaryLines(c, 500, EnglishSummary()),
            (std::vector<std::string>{"Programmer Setup:", "   > Enable Number Control : 500.",
                                      "  > S/N Function Used, SN=12,Address=x40SN Gain: 2",
                                      "  > Use String S/N , Big Endian, Enable PC On-Line SN",
                                      "  > Disable Auto-Chip Detect", "  > Out Power After programmed",
                                      "  > Release Reset Signal, Run Chip after programmed", "  > Shut Beeper",
                                      "  > Power On Time 105ms"}));
  c.ChkBoxStrSN = c.SNOrderChk = c.ChkBoxPCSN = false;
  // Index 3 is the S/N mode line; with those three boxes clear, the binary, little-endian and
  // off-line texts are chosen.
  EXPECT_EQ(SetupSummaryLines(c, 500, EnglishSummary())[3], "  > Use Binary S/N ,Little Endian, Disable PC On-Line SN");
}

// true gives unsigned decimal, false gives 0x with eight uppercase hex digits; a value above 32
// bits keeps its low 32 bits, and a letter among the digits throws ConvertError.
TEST(SNTextForBase, KeepsTheLowThirtyTwoBits) {
  EXPECT_EQ(SNTextForBase("0x90000000", true), "2415919104");
  EXPECT_EQ(SNTextForBase("2415919104", false), "0x90000000");
  EXPECT_EQ(SNTextForBase("-1", true), "4294967295");
  EXPECT_EQ(SNTextForBase("$1FFFFFFFF", false), "0xFFFFFFFF");
  EXPECT_EQ(SNTextForBase("10", false), "0x0000000A");
  EXPECT_THROW(SNTextForBase("1O", true), ConvertError);
}

// With limits 10 and 1000, numbers are clamped into range, '$' reads as hex, a leading space is
// allowed, and empty or non-numeric text gives the minimum.
TEST(SpinEditValue, ReadsNumbersIntoRangeAndOtherTextsAsTheMinimum) {
  const std::tuple<const char*, int32_t> cases[] = {{"105", 105}, {"", 10},       {"abc", 10}, {"5", 10},
                                                    {"5000", 1000}, {"$20", 32}, {" 990", 990}};
  for (const auto& [text, value] : cases) EXPECT_EQ(SpinEditValue(text, 10, 1000), value) << text;
}

}  // namespace
}  // namespace zek
