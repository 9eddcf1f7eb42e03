// Images changed with no file load after them: what the grids show must be
// the buffers as they now stand. A chip committed after an image was loaded
// and an EEP cell typed into brings images of its own (erased by the chip
// dialog, the project's) and needs its own rows; a read-back that stops
// midway leaves the blocks it stored.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <span>

#include "station/data/format.h"
#include "tests/window/chip_choice.h"
#include "tests/window/dialog_driving.h"
#include "tests/window/image_fixture.h"
#include "tests/window/station_units_fixture.h"

namespace zek::testing {
namespace {

constexpr char kEepChip[] = "BF7612BM20-SJBX";  // 16 KiB flash, 1 KiB EEP

struct ChipChangeCase {
  const char* name;
  const char* chosen;        // the chip dialog's part, or none
  const char* project_chip;  // the part of the project loaded, or none
  int main_rows, eep_rows;
};

class ChipChangeGridsTest : public ImageTest, public ::testing::WithParamInterface<ChipChangeCase> {
 protected:
  void Choose(const std::string& part) {
    ScriptChipDialog(dialogs, {part}, Close::Ok);
    form().DevButton->click();
  }
  void LoadImage(const std::string& name, uint32_t bytes, unsigned seed) {
    OpenFirst(dir.Write(name, RandomBytes(bytes, seed)));
  }
  // The operator's way: select the cell, "Fill Current", type, OK.
  void TypeIntoEepCell(int row, int column, const QString& text) {
    form().EEPView->setCurrentIndex(form().EEPView->model()->index(row, column));
    form().FillCurrent1->trigger();
    TypeText(form().EditEEP, text);
    form().BitBtn2->click();
  }
  std::string SaveProjectOf(const std::string& part) {
    Choose(part);
    LoadImage("project.bin", uint32_t{st().FlashSizeKB} * 1024, 7);
    const std::string path = dir.File("p.RQT");
    files.Answer(path);
    form().SaveasProjectFile1->trigger();
    return path;
  }

  // Every row's address and byte cells against the buffer they show.
  static void ExpectShows(QTableView* grid, std::span<const uint8_t> buffer, uint32_t address, uint32_t first,
                          int rows) {
    ASSERT_EQ(Rows(grid), rows) << grid->objectName().toStdString();
    for (int r = 0; r < rows; ++r) {
      const uint32_t row_address = address + 16 * static_cast<uint32_t>(r);
      ASSERT_EQ(Cell(grid, r, 0), Format("0x%0.8x", {row_address})) << grid->objectName().toStdString();
      for (int c = 1; c <= 16; ++c) {
        const size_t at = first + 16 * static_cast<size_t>(r) + static_cast<size_t>(c - 1);
        ASSERT_EQ(Cell(grid, r, c), Format("%0.2x", {buffer[at]}))
            << grid->objectName().toStdString() << " row " << r << " column " << c;
      }
    }
  }
  void ExpectGridsShowTheImages() {
    const StationState& s = st();
    const int main_rows = static_cast<int>((s.ChipEndAddress - s.ChipStartAddress + 16) / 16);
    const int eep_rows = (s.EepSize + s.InfoSize) / 16;
    ExpectShows(form().HexViewer, s.MainBuffer.span(), s.ChipStartAddress, s.ChipStartAddress, main_rows);
    ExpectShows(form().EEPView, s.EepBuffer.span(), s.EepStartAddress, 0, eep_rows);
    ExpectShows(form().StringGridRdMF, s.ReadMainBuffer.span(), s.ChipStartAddress, s.ChipStartAddress, main_rows);
    ExpectShows(form().StringGridRdEE, s.ReadEepBuffer.span(), s.EepStartAddress, 0, eep_rows);
  }
};

TEST_P(ChipChangeGridsTest, EveryGridShowsItsBufferWithTheChipsRows) {
  const ChipChangeCase& c = GetParam();
  StartShown();
  const std::string project = c.project_chip != nullptr ? SaveProjectOf(c.project_chip) : "";
  Choose(kEepChip);
  // What the read-backs of this chip left and showed.
  const std::vector<uint8_t> read = RandomBytes(st().ReadMainBuffer.size(), 3);
  std::copy(read.begin(), read.end(), st().ReadMainBuffer.begin());
  std::copy_n(read.begin(), st().ReadEepBuffer.size(), st().ReadEepBuffer.begin());
  st().Views.ReadBack->ShowReadMainData();
  st().Views.ReadBack->ShowReadEepData();
  LoadImage("app.bin", 16 * 1024, 1);
  ShowEepTab();
  TypeIntoEepCell(2, 4, "a5");
  ASSERT_EQ(st().EepBuffer[2 * 16 + 3], 0xA5);
  ASSERT_EQ(Cell(form().EEPView, 2, 4), "a5");

  if (c.chosen != nullptr) Choose(c.chosen);
  if (c.project_chip != nullptr) {
    files.Answer(project);
    form().LoadformProjectFile1->trigger();
    ASSERT_EQ(st().ChipName, c.project_chip);
  }

  EXPECT_EQ(Rows(form().HexViewer), c.main_rows);
  EXPECT_EQ(Rows(form().EEPView), c.eep_rows);
  ExpectGridsShowTheImages();
  // "Save EEP Data to File" writes what the grid shows.
  const std::string saved = dir.File("eep.bin");
  files.Answer(saved);
  form().SaveEepData1->trigger();
  const std::vector<uint8_t> bytes = TempDir::Read(saved);
  ASSERT_EQ(bytes.size(), st().EepSize);
  for (size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(Cell(form().EEPView, static_cast<int>(i / 16), static_cast<int>(i % 16) + 1), Format("%0.2x", {bytes[i]}))
        << i;
}

INSTANTIATE_TEST_SUITE_P(
    Commits, ChipChangeGridsTest,
    ::testing::Values(ChipChangeCase{"TheSameChipAgain", kEepChip, nullptr, 1024, 64},
                      // 96 KiB of flash; 2 KiB of EEP and 256 bytes of info block.
                      ChipChangeCase{"AnotherChip", "BF7106AM28-TBBX", nullptr, 6144, 144},
                      ChipChangeCase{"AProjectWithEep", nullptr, "BF7106AM28-TBBX", 6144, 144},
                      // No EEP: the EEP tab is hidden and its grid shows the 512-byte option area.
                      ChipChangeCase{"AProjectWithoutEep", nullptr, "BS32G030CBT6", 8192, 32}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadBackGridTest : public StationUnitsTest {};

// The grid repaints each block as it lands, so a read that fails midway
// never leaves an earlier read's bytes painted over the ones it stored.
TEST_F(ReadBackGridTest, ABlockStoredIsShownAlsoWhenTheReadFailsAfterIt) {
  StartWithUnits({0}, 1);
  ScriptChipDialog(dialogs, {kEepChip}, Close::Ok);
  form().DevButton->click();
  QAbstractItemModel* grid = form().StringGridRdMF->model();
  ASSERT_EQ(grid->rowCount(), 1024);
  std::vector<bool> told(1024, false);
  QObject::connect(grid, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    for (int r = a.row(); r <= b.row(); ++r) told[static_cast<size_t>(r)] = true;
  });
  QObject::connect(grid, &QAbstractItemModel::modelReset, [&] { told.assign(told.size(), true); });

  form().SpeedButtonRD->click();
  ReceiveOn(0, ReplyPacket(0x9B, Bytes(4096, 0x11)));
  ReceiveOn(0, ReplyPacket(0x9B, Bytes(4096, 0x22)));
  ReceiveOn(0, StatusReply(0x9B, 0x21));
  ASSERT_EQ(st().PortBusy[0], 0);
  ASSERT_EQ(st().ReadMainBuffer[4096], 0x22);
  for (int r = 0; r < 512; ++r) ASSERT_TRUE(told[static_cast<size_t>(r)]) << "row " << r;
}

}  // namespace
}  // namespace zek::testing
