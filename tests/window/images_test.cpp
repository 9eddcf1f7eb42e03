// Loading object files through the open handlers, the sums and reports,
// the four hex grids and the EEP cell editor.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "station/data/byte_sums.h"
#include "station/data/format.h"
#include "tests/window/image_fixture.h"
#include "tests/support/case_names.h"

namespace zek::testing {
namespace {

using ImagesTest = ImageTest;

// Marks are put into both images before the load; a first file must reset the whole main and EEP
// images to 0xFF before its bytes land, as the checks on 0x5000 and EEP byte 3 show.
TEST_F(ImagesTest, FirstFileClearsImagesAndReportsABinaryByItsLength) {
  StartShown();
  SelectChip(0x80, 64, 1024, 0);
  st().MainBuffer[0x5000] = 0x12;
  st().EepBuffer[3] = 0x34;
  // A .bin file carries no addresses, so its 100 bytes land from address 0 onward.
  const std::vector<uint8_t> bytes = RandomBytes(100, 1);
  const std::string path = dir.Write("image.bin", bytes);
  OpenFirst(path);

  EXPECT_EQ(st().File1Loaded, 1);
  EXPECT_EQ(st().File2Loaded, 0);
  EXPECT_EQ(st().FileLoaded, 1);
  EXPECT_EQ(st().ObjectFileName, "image.bin");
  EXPECT_EQ(form().Status().PanelText(2), path);
  EXPECT_EQ(st().MainBuffer[0x5000], 0xFF);
  EXPECT_EQ(st().EepBuffer[3], 0xFF);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), st().MainBuffer.begin()));
  // For a binary the end is the byte count, 100 (0x64 in the report line), not the last address 99
  // as the HEX cases below report.
  EXPECT_EQ(st().File1Start, 0u);
  EXPECT_EQ(st().File1End, 100u);
  // FileAcc32 is the plain sum of the file's own bytes, taken here in 32 bits.
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  EXPECT_EQ(static_cast<uint32_t>(st().FileAcc32), sum);

  // The chip sums cover the chip's whole range 0..0xFFFF, so the 0xFF fill past the file's 100
  // bytes counts as well.
  const uint32_t image_sum = SumBytes(st().MainBuffer.span(), 0, 0xFFFF);
  const uint16_t check = Check16(st().MainBuffer.span(), 0, 0xFFFF);
  // The expected tail of the memo: the file report, then the chip range and both chip sums, with
  // the time stamp 10:15:02 and the texts exactly as the window writes them.
  const std::vector<std::string> expected = {
      "",
      "> 10:15:02 Load object file of \"" + path + "\".",
      "> 10:15:02 Current File Adddress Range : 0x00000000~0x00000064.",
      Format("> 10:15:02 Current File ACC32 Sum : 0x%0.8x.", {sum}),
      "",
      "...........................................",
      "> 10:15:02 Chip Start Address = 0x000000.",
      "> 10:15:02 Chip End Address   = 0x00FFFF.",
      "...........................................",
      Format("> 10:15:02 Chip Main Flash Data ACC CheckSum = 0x%0.8x(0x%0.4x)", {image_sum, image_sum & 0xFFFF}),
      Format("> 10:15:02 Chip Main Flash Data CRC CheckSum = 0x%0.4x", {check}),
      "...........................................",
  };
  // Only the last lines are compared, so whatever the memo held before the load does not matter.
  const std::vector<std::string> lines = MemoLines();
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
  // The 16-bit sum in eight digits, the upper four 0.
  EXPECT_EQ(form().Status().PanelText(0), Format("Acc Sum:0x0000%0.4x", {image_sum & 0xFFFF}));
  // Panel 1 holds the CRC and panel 2 the file's path.
  EXPECT_EQ(form().Status().PanelText(1), Format("CRC Sum:0x%0.4x", {check}));
  // MainAcc32 is stored signed; the full 32-bit sum is kept there, not just the 16 bits shown in
  // the panel.
  EXPECT_EQ(st().MainAcc32, static_cast<int32_t>(image_sum));
  // The range 0..0xFFFF in rows of 16 bytes gives 0x10000 / 16 = 4096 rows.
  EXPECT_EQ(Rows(form().HexViewer), 4096);
}

// HEX and S-record files made by srec_cat land in the image, and every
// cell of the main grid shows what the image holds.
class ObjectFormTest : public ImageTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is the srec_cat output option that makes the object file.
TEST_P(ObjectFormTest, GridCellsShowTheLoadedImage) {
  StartShown();
  // With this chip the grid below has 1024 rows, so the range is 0..0x3FFF.
  SelectChip(0x80, 16, 0, 0);
  const std::vector<uint8_t> bytes = RandomBytes(0x1234, 7);
  // The loader goes by extension: the Intel option gets .hex and both Motorola options get .s19.
  const std::string name =
      std::string("image.") + (std::string(GetParam()).find("Intel") != std::string::npos ? "hex" : "s19");
  // The bytes are placed at 0x100, so 0x1234 bytes end at 0x100 + 0x1234 - 1 = 0x1333, the last
  // address the report shows.
  OpenFirst(Convert(bytes, 0x100, name, GetParam()));
  // No message box may appear; if one does, its first text is printed.
  ASSERT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), st().MainBuffer.begin() + 0x100));
  EXPECT_EQ(LinesWith("Current File Adddress Range").back(),
            "> 10:15:02 Current File Adddress Range : 0x00000100~0x00001333.");

  QTableView* grid = form().HexViewer;
  // 0x4000 bytes / 16 per row = 1024 rows.
  ASSERT_EQ(Rows(grid), 1024);
  for (int row = 0; row < Rows(grid); ++row) {
    // Column 0 is the row's address, row × 16, in eight hex digits.
    ASSERT_EQ(Cell(grid, row, 0), Format("0x%0.8x", {row * 16}));
    std::string text;
    for (int k = 0; k < 16; ++k) {
      const uint8_t b = st().MainBuffer[static_cast<size_t>(row * 16 + k)];
      // Columns 1..16 are the row's sixteen bytes, read straight from the main image.
      ASSERT_EQ(Cell(grid, row, k + 1), Format("%0.2x", {b})) << row << "," << k;
      // Column 17 shows bytes 0x20..0x7F as themselves and every other byte as a dot.
      text += (b >= 0x20 && b <= 0x7F) ? static_cast<char>(b) : '.';
    }
    // The text cell must hold exactly those sixteen characters.
    ASSERT_EQ(QString::fromStdString(Cell(grid, row, 17)), QString::fromLatin1(text.data(), 16));
  }
}

// Intel HEX, Motorola S-records, and S-records with three-byte addresses.
INSTANTIATE_TEST_SUITE_P(SrecCat, ObjectFormTest,
                         ::testing::Values("-Intel", "-Motorola", "-Motorola -address-length=3"),
                         ::zek::testing::PrintedName());

// One row of the overlap table: a name for the test, the two files' start and size, and the
// warning expected.
struct OverlapCase {
  const char* name;
  uint32_t first_start, first_size, second_start, second_size;
  const char* warning;  // empty: no warning
};

class OverlapTest : public ImageTest, public ::testing::WithParamInterface<OverlapCase> {};

// The first file goes through the first-file handler and the second through the more-files
// handler, which compares the two address ranges.
TEST_P(OverlapTest, SecondFileWarnsOnceAndKeepsBothFilesData) {
  StartShown();
  SelectChip(0x80, 32, 0, 0);
  const OverlapCase c = GetParam();
  const std::vector<uint8_t> one = RandomBytes(c.first_size, 1);
  const std::vector<uint8_t> two = RandomBytes(c.second_size, 2);
  OpenFirst(Convert(one, c.first_start, "one.hex", "-Intel"));
  OpenMore(Convert(two, c.second_start, "two.hex", "-Intel"));
  EXPECT_EQ(st().File2Loaded, 1);
  EXPECT_EQ(st().File2Start, c.second_start);
  // File2End is the last address: for Cross, 0x800 + 0x1000 - 1 = 0x17FF.
  EXPECT_EQ(st().File2End, c.second_start + c.second_size - 1);
  // The second file does not take over the object file name.
  EXPECT_EQ(st().ObjectFileName, "one.hex");
  if (std::string(c.warning).empty()) {
    EXPECT_TRUE(boxes.shown.empty());
  } else {
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "warning");
    EXPECT_EQ(boxes.shown[0].text, c.warning);
  }
  // The second file's bytes win where the two meet.
  EXPECT_TRUE(std::equal(two.begin(), two.end(), st().MainBuffer.begin() + c.second_start));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlapTest,
    ::testing::Values(OverlapCase{"Cross", 0x0000, 0x1000, 0x0800, 0x1000,
                                  "2 Files Address has conflicted,Address Cross eachother,Please Confirm!"},
                      OverlapCase{"CrossFromBelow", 0x0800, 0x1000, 0x0000, 0x1000,
                                  "2 Files Address has conflicted,Address Cross eachother,Please Confirm!"},
                      OverlapCase{"Apart", 0x0000, 0x1000, 0x1000, 0x1000, ""},
                      OverlapCase{"SecondInsideFirst", 0x0000, 0x2000, 0x0400, 0x0100,
                                  "2 Files Address has conflicted,File 1 includes File 2,Please Confirm!"},
                      OverlapCase{"FirstInsideSecond", 0x0400, 0x0100, 0x0000, 0x2000,
                                  "2 Files Address has conflicted,File 2 includes File 1,Please Confirm!"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no first file loaded, the more-files handler loads alone and shows no box.
TEST_F(ImagesTest, NoOverlapTestWhenTheFirstFileWasNeverLoaded) {
  StartShown();
  SelectChip(0x80, 32, 0, 0);
  OpenMore(Convert(RandomBytes(0x100, 3), 0, "two.hex", "-Intel"));
  EXPECT_EQ(st().File2Loaded, 1);
  EXPECT_TRUE(boxes.shown.empty());
}

// The ranges of the Cross case, with the same warning in this edition's own text.
TEST_F(ImagesTest, ChineseEditionWarnsInItsOwnWords) {
  StartShown(&ChineseEdition());
  SelectChip(0x80, 32, 0, 0);
  OpenFirst(Convert(RandomBytes(0x1000, 1), 0, "one.hex", "-Intel"));
  OpenMore(Convert(RandomBytes(0x1000, 2), 0x800, "two.hex", "-Intel"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"2个数据文件的地址有冲突，地址有交叉，请确认！"});
}

// A form no reader knows reads nothing, so the load changes nothing but
// the label.
TEST_F(ImagesTest, UnknownExtensionReadsNothingAndSaysSoInTheLabel) {
  StartShown();
  SelectChip(0x80, 64, 0, 0);
  // Byte 0 is marked so the checks can prove that a refused load does not even reset the image to
  // 0xFF.
  st().MainBuffer[0] = 0x11;
  // No extension, a two-letter one, and an unknown one; the content is a HEX record every time, so
  // the name alone decides.
  for (const char* name : {"image.txt", "image.he", "image"}) {
    dir.Write(name, std::string(":0100000055AA\n"));
    OpenFirst(dir.File(name));
    EXPECT_EQ(form().FileLabel->text().toStdString(), "Invalid file format!") << name;
    EXPECT_EQ(st().FileLoaded, 0);
    EXPECT_EQ(st().File1Loaded, 0);
    EXPECT_EQ(st().MainBuffer[0], 0x11) << name;
    // Neither a memo report nor a box follows a refused form.
    EXPECT_TRUE(LinesWith("Load object file").empty());
    EXPECT_TRUE(boxes.shown.empty());
  }
  // Only the first three letters of the extension count.
  OpenFirst(Convert(std::vector<uint8_t>{0x42}, 0, "image.hexa", "-Intel"));
  // The .hexa file was read as HEX, putting 0x42 at address 0.
  EXPECT_EQ(st().MainBuffer[0], 0x42);
}

// The path is never written, so opening it fails; the box carries the failed open's text, and the
// load stops before the range report.
TEST_F(ImagesTest, FileThatCannotBeOpenedEndsTheLoadWithTheRuntimesText) {
  StartShown();
  SelectChip(0x80, 64, 0, 0);
  OpenFirst(dir.File("missing.hex"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File not found"});
  EXPECT_TRUE(LinesWith("Current File Adddress Range").empty());
}

// No chip is selected, and the binary is 16 bytes longer than the 0x200000-byte image.
TEST_F(ImagesTest, BinaryLargerThanTheImageWithNoChipStopsAtTheImagesEnd) {
  StartShown();
  std::vector<uint8_t> bytes = RandomBytes(0x200000 + 16, 5);
  OpenFirst(dir.Write("big.bin", bytes));
  // One box reports the address overflow.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"地址超出范围！"});
  // The end is the count of bytes that fit, 0x200000, matching the binary's end-as-length rule.
  EXPECT_EQ(st().File1End, 0x200000u);
  // The whole image equals the file's first 0x200000 bytes; the last 16 are dropped.
  EXPECT_TRUE(std::equal(st().MainBuffer.begin(), st().MainBuffer.end(), bytes.begin()));
  // No chip: the chip range is 0..0, one row.
  EXPECT_EQ(Rows(form().HexViewer), 1);
}

// A chip end address and the row count the main grid must then show.
struct RowCase {
  uint32_t chip_end;
  int rows;
};

class MainRowsTest : public ImageTest, public ::testing::WithParamInterface<RowCase> {};

// The chip range is set directly, so the grid is sized from the start and end alone.
TEST_P(MainRowsTest, MainGridRowsFollowTheChipRange) {
  StartShown();
  st().ChipStartAddress = 0;
  st().ChipEndAddress = GetParam().chip_end;
  form().ShowMainBuffer();
  EXPECT_EQ(Rows(form().HexViewer), GetParam().rows);
  // A partial last row still shows sixteen byte cells.
  EXPECT_EQ(Cell(form().HexViewer, GetParam().rows - 1, 16), "FF");
}

// 0x7FFF: 0x8000 / 16 = 2048 rows. 0x0008: nine bytes, one partial row. 0x1FFFFF: 0x200000 / 16 =
// 131072. 0x3FFFFF lies past the image and still gives 131072, the image's own end.
INSTANTIATE_TEST_SUITE_P(Table, MainRowsTest,
                         ::testing::Values(RowCase{0x7FFF, 2048}, RowCase{0x0008, 1}, RowCase{0x1FFFFF, 131072},
                                           RowCase{0x3FFFFF, 131072}),
                         [](const auto& info) { return "End" + ::zek::testing::Hex(info.param.chip_end); });

// All four grids share one layout: an address column, sixteen byte columns and a text column.
TEST_F(ImagesTest, GridHeadersAndColumnWidths) {
  StartShown();
  for (QTableView* grid : {form().HexViewer, form().EEPView, form().StringGridRdMF, form().StringGridRdEE}) {
    EXPECT_EQ(grid->model()->columnCount(), 18);
    EXPECT_EQ(grid->columnWidth(0), 70);
    EXPECT_EQ(grid->columnWidth(17), 130);
    // Byte column headers are two spaces and one uppercase hex digit, 0 to F.
    const char* digits = "0123456789ABCDEF";
    for (int c = 1; c <= 16; ++c)
      EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                std::string("  ") + digits[c - 1]);
  }
}

TEST_F(ImagesTest, TextColumnShowsOnlyPrintableBytes) {
  StartShown();
  SelectChip(0x80, 1, 0, 0);
  // Bytes on both sides of the 0x20 and 0x7F bounds, plus 0x00, 0xFF and a few plain characters.
  const uint8_t row[16] = {0x7F, 0x80, 0x1F, 0x20, 'A', 0x00, 0xFF, 'z', '~', 0x7E, 0x81, 0x19, '0', '.', ' ', 0x9F};
  std::copy(row, row + 16, st().MainBuffer.begin());
  form().ShowMainBuffer();
  // The literal is split after \x20 because a hex escape takes every hex digit that follows, so
  // \x20A would be read as one escape. 0x7F shows as itself, so the upper bound is inclusive.
  EXPECT_EQ(Cell(form().HexViewer, 0, 17),
            "\x7F..\x20"
            "A..z~~..0. .");
  // Byte cells show two uppercase hex digits.
  EXPECT_EQ(Cell(form().HexViewer, 0, 1), "7F");
  EXPECT_EQ(Cell(form().HexViewer, 0, 2), "80");
  EXPECT_EQ(Cell(form().HexViewer, 0, 0), "0x00000000");
}

// Chip class code, EEP size, info size, expected row count, and the address of the first row.
struct EepRowCase {
  uint8_t class_code;
  uint16_t eep, info;
  int rows;
  const char* first_address;
};

class EepRowsTest : public ImageTest, public ::testing::WithParamInterface<EepRowCase> {};

// The grid covers the EEP bytes, then the info bytes, 16 per row from the EEP start.
TEST_P(EepRowsTest, EepGridShowsEepThenInfoFromTheEepStart) {
  StartShown();
  const EepRowCase c = GetParam();
  SelectChip(c.class_code, 64, c.eep, c.info);
  form().ShowEepBuffer();
  EXPECT_EQ(Rows(form().EEPView), c.rows);
  EXPECT_EQ(Cell(form().EEPView, 0, 0), c.first_address);
  EXPECT_EQ(Cell(form().EEPView, 1, 0), Format("0x%0.8x", {st().EepStartAddress + 16}));
}

// Class 0x00: (2048 + 256) / 16 = 144 rows from 0x40000000. Class 0x80: 1024 / 16 = 64 rows from
// 0.
INSTANTIATE_TEST_SUITE_P(Table, EepRowsTest,
                         ::testing::Values(EepRowCase{0x00, 2048, 256, 144, "0x40000000"},
                                           EepRowCase{0x80, 1024, 0, 64, "0x00000000"}),
                         [](const auto& info) { return "Class" + ::zek::testing::Hex(info.param.class_code); });

// While every shown EEP byte is 0xFF, the erase box stays unchecked.
TEST_F(ImagesTest, EepViewSumsAndChecksBoxesWhenAnyShownByteHoldsData) {
  StartShown();
  SelectChip(0x00, 64, 1024, 256);
  form().ShowEepBuffer();
  EXPECT_FALSE(form().ChkBoxErsEE->isChecked());
  // 1024 × 0xFF = 0x3FC00, whose low 16 bits are 0xFC00.
  EXPECT_EQ(LinesWith("Chip EEP Data ACC Sum").back(), "> 10:15:02 Chip EEP Data ACC Sum = 0xFC00");
  // A byte in the info area counts as well.
  st().EepBuffer[1024 + 255] = 0x00;
  form().ShowEepBuffer();
  // One non-0xFF byte anywhere in the shown area checks both the erase and the program box.
  EXPECT_TRUE(form().ChkBoxErsEE->isChecked());
  EXPECT_TRUE(form().ChkBoxPrgEE->isChecked());
  // The sum is still 0xFC00, so the info byte changed above is not part of it; the sum and the CRC
  // cover EEP bytes 0..1023 only.
  EXPECT_EQ(st().EepAcc16, 0xFC00);
  EXPECT_EQ(st().EepCrc16, Check16(st().EepBuffer.span(), 0, 1023));
  // An object file loads the EEP view too while its tab is shown.
  ShowEepTab();
  OpenFirst(Convert(std::vector<uint8_t>{1, 2, 3}, 0, "flash.hex", "-Intel"));
  // The object file's first load reset the EEP image to 0xFF, so the reloaded view clears the box
  // again.
  EXPECT_FALSE(form().ChkBoxErsEE->isChecked());
}

TEST_F(ImagesTest, ReadBackViewsShowTheirTabsSumsAndGrids) {
  StartShown();
  // This chip gives 4096 main bytes and 512 EEP bytes.
  SelectChip(0x00, 4, 512, 0);
  std::fill(st().ReadMainBuffer.begin(), st().ReadMainBuffer.begin() + 4096, 0x01);
  std::fill(st().ReadEepBuffer.begin(), st().ReadEepBuffer.begin() + 512, 0x02);
  st().Views.ReadBack->ShowReadMainData();
  EXPECT_EQ(form().ViewPageCtrl->currentWidget(), form().TabSheetRdMF);
  // 4096 bytes of 0x01 sum to 4096 = 0x1000.
  EXPECT_EQ(st().MainAcc32, 4096);
  EXPECT_EQ(LinesWith("Read Current Chip Data ACC").back(),
            "> 10:15:02 Read Current Chip Data ACC CheckSum = 0x00001000(0x1000).");
  EXPECT_EQ(LinesWith("Read Current Chip Data CRC").back(),
            Format("> 10:15:02 Read Current Chip Data CRC CheckSum = 0x%0.4x.",
                   {Check16(st().ReadMainBuffer.span(), 0, 4095)}));
  // 4096 / 16 = 256 rows; the last cell of the last row is read-back data.
  EXPECT_EQ(Rows(form().StringGridRdMF), 256);
  EXPECT_EQ(Cell(form().StringGridRdMF, 255, 16), "01");

  st().Views.ReadBack->ShowReadEepData();
  EXPECT_EQ(form().ViewPageCtrl->currentWidget(), form().TabSheetRdEEP);
  // Showing the read EEP tab leaves the read main tab visible.
  EXPECT_TRUE(form().ViewPageCtrl->isTabVisible(form().ViewPageCtrl->indexOf(form().TabSheetRdMF)));
  // 512 bytes of 0x02 sum to 0x400.
  EXPECT_EQ(LinesWith("Read Chip EEP Data ACC Sum").back(), "> 10:15:02 Read Chip EEP Data ACC Sum = 0x00000400");
  // 512 / 16 = 32 rows, starting at the class 0x00 EEP start.
  EXPECT_EQ(Rows(form().StringGridRdEE), 32);
  EXPECT_EQ(Cell(form().StringGridRdEE, 0, 0), "0x40000000");
  EXPECT_EQ(Cell(form().StringGridRdEE, 31, 16), "02");
}

// The grids read the images themselves and tell their views of changes.
TEST_F(ImagesTest, GridsReadTheImageAndSignalEveryChange) {
  StartShown();
  SelectChip(0x00, 64, 1024, 0);
  QAbstractItemModel* main = form().HexViewer->model();
  QAbstractItemModel* eep = form().EEPView->model();
  int resets = 0;
  std::vector<std::pair<QModelIndex, QModelIndex>> changes;
  QObject::connect(main, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(main, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) { changes.emplace_back(a, b); });
  form().ShowMainBuffer();
  // Showing the buffer resets the model once rather than filling cells.
  EXPECT_EQ(resets, 1);
  // No copy: a byte changed in the image shows at once.
  st().MainBuffer[0x1234] = 0x5C;
  // 0x1234 lies in row 0x123, byte 4 of that row, which is column 5.
  EXPECT_EQ(Cell(form().HexViewer, 0x123, 5), "5C");
  // 0x5C is a backslash, the fifth character of the row's text.
  EXPECT_EQ(Cell(form().HexViewer, 0x123, 17).substr(4, 1), "\\");
  // Sums recomputed after an in-place change repaint the whole grid.
  changes.clear();
  // A single dataChanged covering rows 0..4095 repaints the whole grid.
  form().UpdateMainChecksums(0, 0xFFFF);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first.row(), 0);
  EXPECT_EQ(changes[0].second.row(), 4095);

  int eep_changes = 0;
  QObject::connect(eep, &QAbstractItemModel::dataChanged, [&] { ++eep_changes; });
  form().ShowEepBuffer();
  // The arguments are column then row, with row 0 the header row: (2, 1) is the first data row,
  // column 2, which is EEP byte 1.
  form().EEPViewSelectCell(2, 1);
  form().FillCurrent1Click();
  form().EditEEP->setText("7");
  form().BitBtn2->click();
  // The stored edit signals the EEP model exactly once, and the cell shows the text as typed.
  EXPECT_EQ(eep_changes, 1);
  EXPECT_EQ(Cell(form().EEPView, 0, 2), "7");
  EXPECT_EQ(st().EepBuffer[1], 0x07);
}

// The EEP grid through real mouse events on its cells.
class EepEditorTest : public ImageTest {
 protected:
  // Every test starts on the EEP tab with its grid filled; pending events run before any cell
  // position is read.
  void SetUp() override {
    StartShown();
    SelectChip(0x00, 64, 1024, 0);
    ShowEepTab();
    form().ShowEepBuffer();
    QApplication::processEvents();
  }

  // The event is sent to the viewport at the cell's centre. The left button counts as held except
  // on release.
  void Mouse(QEvent::Type type, int row, int column) {
    QTableView* grid = form().EEPView;
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  }

  // Press, release, double-click, release: the order Qt delivers for a real double click.
  void DoubleClick(int row, int column) {
    Mouse(QEvent::MouseButtonPress, row, column);
    Mouse(QEvent::MouseButtonRelease, row, column);
    Mouse(QEvent::MouseButtonDblClick, row, column);
    Mouse(QEvent::MouseButtonRelease, row, column);
  }

  // The text goes into the editor and BitBtn2 confirms it.
  void Type(const char* text) {
    form().EditEEP->setText(text);
    form().BitBtn2->click();
  }
};

TEST_F(EepEditorTest, OpensOnlyOnByteCells) {
  struct Case {
    int row, column;
    bool opens;
  };
  // Address column 0 and text column 17 never open the editor; the first and last byte columns do.
  for (const Case c : {Case{0, 0, false}, Case{3, 17, false}, Case{0, 1, true}, Case{5, 16, true}}) {
    form().PanelEdit->hide();
    DoubleClick(c.row, c.column);
    EXPECT_EQ(form().PanelEdit->isVisible(), c.opens) << c.row << "," << c.column;
  }
  // The header row is row 0 of the grid: never a byte cell.
  form().PanelEdit->hide();
  // Row 0 of this selection call is the header row, so this is no byte cell.
  form().EEPViewSelectCell(4, 0);
  form().EEPViewDblClick();
  EXPECT_FALSE(form().PanelEdit->isVisible());
}

TEST_F(EepEditorTest, MouseDownShowsItsPositionAndPlacesTheEditorThere) {
  // Mouse down on row 2, column 3 shows the point in the grid's own coordinates in status panel 2.
  Mouse(QEvent::MouseButtonPress, 2, 3);
  Mouse(QEvent::MouseButtonRelease, 2, 3);
  QTableView* grid = form().EEPView;
  const QPoint in_grid = grid->viewport()->mapTo(grid, grid->visualRect(grid->model()->index(2, 3)).center());
  EXPECT_EQ(form().Status().PanelText(2), Format("X=%d,Y=%d.", {in_grid.x(), in_grid.y()}));
  form().FillCurrent1->trigger();
  EXPECT_TRUE(form().PanelEdit->isVisible());
  // The editor opens at that point, mapped into the EEP tab sheet.
  EXPECT_EQ(form().PanelEdit->pos(), grid->mapTo(form().TabSheetEep, in_grid));
  // Focus is checked only when some window can hold it.
  EXPECT_TRUE(form().EditEEP->hasFocus() || !QApplication::focusWindow());
}

// Row 2, column 4 is EEP byte 2 × 16 + 3 = 35.
TEST_F(EepEditorTest, TypedByteIsStoredAndShownAsTyped) {
  DoubleClick(2, 4);
  ASSERT_TRUE(form().PanelEdit->isVisible());
  Type("a5");
  EXPECT_FALSE(form().PanelEdit->isVisible());
  EXPECT_EQ(st().EepBuffer[2 * 16 + 3], 0xA5);
  EXPECT_EQ(st().EepEdited, 1);
  // The cell shows the typed text, not a reformatted byte, while its neighbour keeps FF.
  EXPECT_EQ(Cell(form().EEPView, 2, 4), "a5");
  EXPECT_EQ(Cell(form().EEPView, 2, 5), "FF");
  // The boxes wait for the next command; the sums follow at once.
  EXPECT_FALSE(form().ChkBoxPrgEE->isChecked());
  // 1024 × 0xFF - 0xFF + 0xA5 = 0x3FBA6, so the 16-bit sum is 0xFBA6.
  EXPECT_EQ(st().EepAcc16, static_cast<uint16_t>(0xFF * 1023 + 0xA5));
}

// Row 1, column 1 is EEP byte 16.
TEST_F(EepEditorTest, EmptyTextStoresNothingAndCancelHides) {
  DoubleClick(1, 1);
  // Empty text closes the editor and counts as no edit.
  Type("");
  EXPECT_FALSE(form().PanelEdit->isVisible());
  EXPECT_EQ(st().EepEdited, 0);
  DoubleClick(1, 1);
  form().EditEEP->setText("12");
  // BitBtn3 cancels: the editor closes and the typed 12 is thrown away.
  form().BitBtn3->click();
  EXPECT_FALSE(form().PanelEdit->isVisible());
  EXPECT_EQ(st().EepBuffer[16], 0xFF);
}

// The refused text stays in the open editor, to be corrected and given again.
TEST_F(EepEditorTest, TextThatIsNoHexNumberShowsTheConversionErrorAndStaysOpen) {
  DoubleClick(1, 1);
  Type("zz");
  // The refused text is reported with 0x put in front of it.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"'0xzz' is not a valid integer value"});
  EXPECT_EQ(st().EepBuffer[16], 0xFF);
  EXPECT_EQ(st().EepEdited, 0);
  EXPECT_TRUE(form().PanelEdit->isVisible());
  EXPECT_EQ(form().EditEEP->text().toStdString(), "zz");
  // The corrected text is stored through the same open editor.
  Type("5a");
  EXPECT_FALSE(form().PanelEdit->isVisible());
  EXPECT_EQ(st().EepBuffer[16], 0x5A);
}

// The editor stands over the cell it was opened on: that cell takes the
// byte, wherever the selection went meanwhile.
TEST_F(EepEditorTest, SelectionMovedWhileOpenStillWritesTheOpenedCell) {
  // Each round moves the selection after the editor opened on row 1, column 1 (byte 16) and before
  // typing.
  for (const int column : {0, 17, 9}) {  // address, text and another byte cell of the row
    SCOPED_TRACE(column);
    DoubleClick(1, 1);
    Mouse(QEvent::MouseButtonPress, 1, column);
    Type("55");
    EXPECT_EQ(st().EepBuffer[16], 0x55);
    // Nothing but byte 16 may change among the first four rows.
    for (size_t i = 0; i < 64; ++i) {
      if (i == 16) continue;
      ASSERT_EQ(st().EepBuffer[i], 0xFF) << i;
    }
    // Byte 16 is restored, so the next round starts from 0xFF.
    st().EepBuffer[16] = 0xFF;
  }
}

// A refused edit is no edit: the next command copies no EEP byte into the
// main image (here EEP data the station already held, not yet merged).
TEST_F(EepEditorTest, RefusedEditsMergeNothingAtTheNextCommand) {
  struct Case {
    const char* name;
    const char* text;
    bool busy;  // a unit works
  };
  for (const Case& c : {Case{"NoHexNumber", "zz", false}, Case{"UnitBusy", "55", true}}) {
    SCOPED_TRACE(c.name);
    // Unmerged EEP data that a copy into the main image would reveal.
    st().EepBuffer[0] = 0x5A;
    DoubleClick(1, 1);
    // The unit is busy only while the text is confirmed, so the busy case refuses that one edit.
    st().PortBusy[0] = c.busy ? 1 : 0;
    Type(c.text);
    st().PortBusy[0] = 0;
    // Closes the editor left open by the refused hex text.
    form().BitBtn3->click();
    EXPECT_EQ(st().EepBuffer[16], 0xFF);
    EXPECT_EQ(st().EepEdited, 0);
    // The next command gathers the control settings.
    form().CollectControlSettings();
    // For this 64 KB chip, 0xFFFF with its low twelve bits cleared is 0xF000; that main-image byte
    // must still be 0xFF.
    EXPECT_EQ(st().MainBuffer[st().ChipEndAddress & ~0xFFFu], 0xFF);
  }
}

}  // namespace
}  // namespace zek::testing
