// Saving the images and the read-back data, and loading raw EEP data,
// through the menu handlers and scripted file dialogs.

#include <QAction>
#include <QCheckBox>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "station/data/format.h"
#include "station/data/image_sums.h"
#include "tests/window/image_fixture.h"
#include "tests/support/text_lines.h"

namespace zek::testing {
namespace {

using SavesTest = ImageTest;

// The filter the main-image saves must offer. In the tests, index 1 writes raw bytes and index 2
// writes a text dump.
constexpr char kSaveFilter[] = "All Binary Files(*.BIN)|*.BIN|All Text Files(*.TXT)|*.TXT";

// Expected text-dump line for `row`: the row's start address (row·16) as six hex digits with a
// colon, then its 16 bytes as " %0.2x". Row 1 starts with "0x000010:" followed by bytes 16 to 31,
// and row 4095 starts with "0x00fff0:".
std::string DumpLine(std::span<const uint8_t> image, uint32_t row) {
  std::string line = Format("0x%0.6x:", {row * 16});
  for (uint32_t k = 0; k < 16; ++k) line += Format(" %0.2x", {image[row * 16 + k]});
  return line;
}

TEST_F(SavesTest, NothingLoadedRefusesTheMainSaveWithoutADialog) {
  StartShown();
  form().SaveFile1->trigger();
  // No file was asked for, so the refusal comes before the dialog.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No data to be saved!"});
  EXPECT_TRUE(files.asked.empty());
}

// A pointer to the menu action, so one test body can trigger each save.
struct NoChipSaveCase {
  const char* name;
  QAction* TProgramZEKFrm::*item;
};

class NoChipSaveTest : public ImageTest, public ::testing::WithParamInterface<NoChipSaveCase> {};

// Without a chip there is no chip range nor EEP area: every save is
// refused by the chip guard before its dialog, also with data loaded.
TEST_P(NoChipSaveTest, IsRefusedByTheChipGuardAndWritesNothing) {
  StartShown();
  // Data is loaded first, so the refusal must come from the chip guard and not from the empty-data
  // guard.
  OpenFirst(dir.Write("a.bin", std::vector<uint8_t>(64, 0x12)));
  // The open's boxes and dialog requests are cleared, so only the save's own are checked.
  boxes.shown.clear();
  files.asked.clear();
  const std::string path = dir.File("out.bin");
  // An answer is queued, so a dialog that did open would get a path and write the file.
  files.Answer(path);
  (form().*GetParam().item)->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select the chip type!"});
  EXPECT_EQ(boxes.shown[0].kind, "information");
  EXPECT_TRUE(files.asked.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Saves, NoChipSaveTest,
                         ::testing::Values(NoChipSaveCase{"Image", &TProgramZEKFrm::SaveFile1},
                                           NoChipSaveCase{"ReadOut", &TProgramZEKFrm::SaveReadOutData1},
                                           NoChipSaveCase{"Eep", &TProgramZEKFrm::SaveEepData1},
                                           NoChipSaveCase{"ReadOutEep", &TProgramZEKFrm::SaveReadOutEEP1},
                                           NoChipSaveCase{"Project", &TProgramZEKFrm::SaveasProjectFile1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The port list is no chip data: its save works before any chip is chosen.
TEST_F(SavesTest, NoChipLeavesTheCOMInfoSaveWorking) {
  StartShown();
  ASSERT_EQ(st().ChipSelected, 0);
  // One port in the list yields TotDev=1 and Dev1 in the file below.
  form().PortList().AddItem("COM3");
  boxes.shown.clear();
  form().SaveCOMConfigtoFile1->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"当前的串口信息已保存！"});
  // The port list goes to ConfigZEK.ini in the test folder without a file dialog.
  EXPECT_EQ(ReadLines(dir.File("ConfigZEK.ini")),
            (std::vector<std::string>{"[Customers]", "Customer=AUTO", "[Connection]", "TotDev=1", "Dev1=COM3"}));
}

struct MainSaveCase {
  const char* name;
  QAction* TProgramZEKFrm::*item;
  bool read_out;
  const char* message;
};

class MainSaveTest : public ImageTest, public ::testing::WithParamInterface<MainSaveCase> {
 protected:
  // Chip class 0x80 with 64 gives the 65536-byte range the writes are checked against. FileLoaded
  // is set directly to pass the empty-data guard. 0x10010 bytes are filled, 16 past the range, so
  // a save that went beyond it would show.
  void SetUp() override {
    StartShown();
    SelectChip(0x80, 64, 0, 0);
    st().FileLoaded = 1;
    const std::vector<uint8_t> bytes = RandomBytes(0x10010, 9);
    std::copy(bytes.begin(), bytes.end(), Image().begin());
  }
  // Chooses the buffer the case's save reads from: the read-back buffer or the main image.
  std::span<uint8_t> Image() {
    return GetParam().read_out ? std::span<uint8_t>(st().ReadMainBuffer.span())
                               : std::span<uint8_t>(st().MainBuffer.span());
  }
};

TEST_P(MainSaveTest, FilterOneWritesTheChipRangeAsRawBytes) {
  const std::string path = dir.File("main.bin");
  files.Answer(path, 1);
  (form().*GetParam().item)->trigger();
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].Filter, kSaveFilter);
  EXPECT_EQ(files.asked[0].DefaultExt, "*.bin");
  EXPECT_EQ(files.asked[0].FilterIndex, 1);
  const std::vector<uint8_t> written = TempDir::Read(path);
  // Exactly the chip range is written, not the 0x10010 bytes that were filled.
  ASSERT_EQ(written.size(), 65536u);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), Image().begin()));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Format(GetParam().message, {path})});
}

TEST_P(MainSaveTest, OtherFilterWritesATextDumpOfSixteenBytesALine) {
  const std::string path = dir.File("main.txt");
  files.Answer(path, 2);
  (form().*GetParam().item)->trigger();
  const std::vector<std::string> lines = ReadLines(path);
  // 65536 bytes at 16 per line give 4096 lines. The first, second, middle and last rows are
  // compared.
  ASSERT_EQ(lines.size(), 4096u);
  for (uint32_t row : {0u, 1u, 2047u, 4095u}) EXPECT_EQ(lines[row], DumpLine(Image(), row));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Format(GetParam().message, {path})});
}

TEST_P(MainSaveTest, CancelledDialogSavesNothing) {
  (form().*GetParam().item)->trigger();
  EXPECT_EQ(files.asked.size(), 1u);
  // Unlike the EEP saves, a cancelled main save still shows this box.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No data to be saved!"});
}

TEST_P(MainSaveTest, FileErrorIsReportedAndNotTakenForSuccess) {
  // The folder does not exist, so opening for writing fails, and the box shows the runtime's text.
  files.Answer(dir.File("no-folder/main.bin"), 1);
  (form().*GetParam().item)->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File not found"});
}

INSTANTIATE_TEST_SUITE_P(Handlers, MainSaveTest,
                         ::testing::Values(MainSaveCase{"Image", &TProgramZEKFrm::SaveFile1, false,
                                                        "Mian Buffer data has been saved to file of \"%s\"."},
                                           MainSaveCase{"ReadOut", &TProgramZEKFrm::SaveReadOutData1, true,
                                                        "Read out Main Data has been saved to file of \"%s\"."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavesTest, ReadOutSaveAsksEvenWithNothingLoaded) {
  StartShown();
  SelectChip(0x80, 64, 0, 0);
  // Unlike the main-image save, the read-out save opens its dialog even though FileLoaded is 0.
  // The dialog is then cancelled.
  form().SaveReadOutData1->trigger();
  EXPECT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No data to be saved!"});
}

struct EepSaveCase {
  const char* name;
  QAction* TProgramZEKFrm::*item;
  bool read_out;
  const char* message;
};

class EepSaveTest : public ImageTest, public ::testing::WithParamInterface<EepSaveCase> {
 protected:
  // Chooses the EEP buffer or the read-back EEP buffer, following the case.
  std::span<uint8_t> Eep() {
    return GetParam().read_out ? std::span<uint8_t>(st().ReadEepBuffer.span())
                               : std::span<uint8_t>(st().EepBuffer.span());
  }
};

TEST_P(EepSaveTest, WritesTheEepAreaOnlyWhateverTheFilter) {
  StartShown();
  // An EEP area of 2048 bytes followed by a 256-byte area. Both are filled, so the save must stop
  // at 2048 bytes.
  SelectChip(0x00, 64, 2048, 256);
  const std::vector<uint8_t> bytes = RandomBytes(2048 + 256, 4);
  std::copy(bytes.begin(), bytes.end(), Eep().begin());
  // Both filter indexes give the same raw bytes: the EEP save makes no text dump.
  for (int filter : {1, 2}) {
    boxes.shown.clear();
    const std::string path = dir.File("eep" + std::to_string(filter));
    files.Answer(path, filter);
    (form().*GetParam().item)->trigger();
    const std::vector<uint8_t> written = TempDir::Read(path);
    EXPECT_EQ(written, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2048)) << filter;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Format(GetParam().message, {path})});
  }
}

TEST_P(EepSaveTest, NoEepWritesAnEmptyFileAndCancelSaysNothing) {
  StartShown();
  // With no EEP area, the file is still created but holds nothing.
  SelectChip(0x80, 64, 0, 0);
  const std::string path = dir.File("eep.bin");
  files.Answer(path, 1);
  (form().*GetParam().item)->trigger();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  boxes.shown.clear();
  (form().*GetParam().item)->trigger();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_P(EepSaveTest, FileErrorIsReportedAndNotTakenForSuccess) {
  StartShown();
  SelectChip(0x00, 64, 2048, 0);
  files.Answer(dir.File("no-folder/eep.bin"), 1);
  (form().*GetParam().item)->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File not found"});
}

INSTANTIATE_TEST_SUITE_P(Handlers, EepSaveTest,
                         ::testing::Values(EepSaveCase{"Image", &TProgramZEKFrm::SaveEepData1, false,
                                                       "EEP dtat has been saved to file of \"%s\"!"},
                                           EepSaveCase{"ReadOut", &TProgramZEKFrm::SaveReadOutEEP1, true,
                                                       "Read EEP dtat has been saved to file of \"%s\"!"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EepLoadTest : public ImageTest {
 protected:
  void SetUp() override {
    StartShown();
    SelectChip(0x00, 64, 2048, 256);
  }
  void Load(const std::vector<uint8_t>& bytes) {
    // Filter index 2 is answered, while the dialog's own preset index is checked below.
    files.Answer(dir.Write("eep.dat", bytes), 2);
    form().LoadEepData1->trigger();
  }
};

TEST_F(EepLoadTest, FileOfBothAreasLoadsWithoutMessageAndLogsWhen) {
  const std::vector<uint8_t> bytes = RandomBytes(2048 + 256, 3);
  Load(bytes);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), st().EepBuffer.begin()));
  // Only the 2304 bytes of the file are stored, and the byte after them stays 0xFF.
  EXPECT_EQ(st().EepBuffer[2048 + 256], 0xFF);
  EXPECT_EQ(LinesWith("Load EEP Data file").back(),
            "> 10:15:02 Load EEP Data file of \"" + dir.File("eep.dat") + "\" at 2026-12-08,10:15:02");
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].FilterIndex, 5);
  EXPECT_EQ(files.asked[0].DefaultExt, "*.Hex;*.S1*;*.Bin");
  // The grid shows what came in.
  EXPECT_EQ(Rows(form().EEPView), 144);
  EXPECT_EQ(Cell(form().EEPView, 143, 16), Format("%0.2x", {bytes[2048 + 255]}));
}

TEST_F(EepLoadTest, OneByteMoreIsRefusedAfterBothAreasAreStored) {
  // The 16 bytes past both areas are marked beforehand, so any stored overflow byte would show.
  std::fill(st().EepBuffer.begin() + 2304, st().EepBuffer.begin() + 2320, 0x77);
  std::vector<uint8_t> bytes = RandomBytes(2048 + 256 + 1, 3);
  Load(bytes);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File is out of buffer!!!"});
  // The first 2304 bytes are stored before the refusal, and the extra byte is not.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end() - 1, st().EepBuffer.begin()));
  EXPECT_EQ(st().EepBuffer[2304], 0x77);
}

TEST_F(EepLoadTest, ShortFileKeepsTheBytesBehindIt) {
  st().EepBuffer[10] = 0x5A;
  // A short file overwrites only its own three bytes and leaves the rest of the buffer as it was.
  Load({1, 2, 3});
  EXPECT_EQ(st().EepBuffer[2], 3);
  EXPECT_EQ(st().EepBuffer[10], 0x5A);
}

// The kernel's page map of this process hands out whole 8-byte entries and
// refuses any other count: the EEP areas (a multiple of 8) come in, then the
// one-byte probe for more fails. Its first entries are all zero, since
// nothing is mapped that low.
TEST_F(EepLoadTest, ReadFailingAfterTheAreasAreStoredPutsSumsAndGridOnThoseBytes) {
  // Fills both areas with 0xFF, so zeros stored by the failing read show.
  Load(std::vector<uint8_t>(2048 + 256, 0xFF));
  bool grid_told = false;
  // Connected before the failing load, so only a grid refresh from that load sets the flag.
  QObject::connect(form().EEPView->model(), &QAbstractItemModel::dataChanged, [&] { grid_told = true; });
  files.Answer("/proc/self/pagemap", 1);
  form().LoadEepData1->trigger();
  ASSERT_EQ(boxes.shown.size(), 1u) << "the read did not fail";
  ASSERT_EQ(st().EepBuffer[0], 0) << "nothing was stored before it failed";
  // The sums must cover the 2048 EEP bytes actually stored before the failure.
  const ImageSums stored = SumsOfFirst(st().EepBuffer.span(), 2048);
  EXPECT_EQ(st().EepCrc16, stored.Crc16);
  EXPECT_EQ(st().EepAcc16, stored.Acc16);
  EXPECT_TRUE(grid_told) << "the grid still shows the bytes from before";
}

struct BoxCase {
  const char* name;
  bool eep_data, info_data;
};

class EepLoadBoxesTest : public EepLoadTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(EepLoadBoxesTest, EachAreaChecksItsOwnBoxes) {
  const BoxCase c = GetParam();
  std::vector<uint8_t> bytes(2048 + 256, 0xFF);
  // All bytes start erased at 0xFF. A 0 at 2047, the last EEP byte, or at 2048, the first byte of
  // the second area, marks that area as holding data, which tests the edge of each area.
  if (c.eep_data) bytes[2047] = 0;
  if (c.info_data) bytes[2048] = 0;
  // Boxes left checked from before are cleared by the rule.
  for (QCheckBox* box : {form().ChkBoxErsEE, form().ChkBoxPrgEE, form().ChkBoxErsInf, form().ChkBoxPrgInf})
    box->setChecked(true);
  Load(bytes);
  EXPECT_EQ(form().ChkBoxErsEE->isChecked(), c.eep_data);
  EXPECT_EQ(form().ChkBoxPrgEE->isChecked(), c.eep_data);
  EXPECT_EQ(form().ChkBoxErsInf->isChecked(), c.info_data);
  EXPECT_EQ(form().ChkBoxPrgInf->isChecked(), c.info_data);
}

INSTANTIATE_TEST_SUITE_P(Table, EepLoadBoxesTest,
                         ::testing::Values(BoxCase{"Erased", false, false}, BoxCase{"EepOnly", true, false},
                                           BoxCase{"InfoOnly", false, true}, BoxCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EepLoadTest, PopUpItemsRunTheSameHandlers) {
  // The pop-up items take filter 1 here, yet load 100 bytes and save the whole 2048-byte EEP area
  // all the same.
  const std::vector<uint8_t> bytes = RandomBytes(100, 8);
  files.Answer(dir.Write("eep.dat", bytes), 1);
  form().LoadEEPDataFmFile->trigger();
  EXPECT_EQ(st().EepBuffer[99], bytes[99]);
  files.Answer(dir.File("out.bin"), 1);
  form().SaveEEpDatatoFile1->trigger();
  EXPECT_EQ(TempDir::Read(dir.File("out.bin")).size(), 2048u);
}

TEST_F(EepLoadTest, MissingFileShowsTheRuntimesTextAndChangesNothing) {
  // A box ticked beforehand must still be ticked after the failed load.
  form().ChkBoxErsEE->setChecked(true);
  files.Answer(dir.File("missing.dat"), 1);
  form().LoadEepData1->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File not found"});
  EXPECT_TRUE(form().ChkBoxErsEE->isChecked());
  // No sum is logged, so the failed load did not go on to compute sums.
  EXPECT_TRUE(LinesWith("Chip EEP Data ACC Sum").empty());
}

}  // namespace
}  // namespace zek::testing
