// Loads that read nothing (a file that cannot be opened, a folder, a form
// no reader knows) change nothing: the image loaded before stays loaded,
// shown, and is what a download sends.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "station/data/byte_sums.h"
#include "station/data/format.h"
#include "tests/window/unit_one_fixture.h"

namespace zek::testing {
namespace {

constexpr uint32_t kFlashBytes = 16 * 1024;  // BF7612BM20-SJBX
constexpr size_t kImageBytes = 0x3000;

uint8_t ImageA(size_t i) { return static_cast<uint8_t>(i * 7 + 3); }

std::string Cells(QTableView* grid, int row) {
  const QAbstractItemModel* model = grid->model();
  std::string text = std::to_string(model->rowCount()) + ":";
  for (int column = 0; column < model->columnCount(); ++column) {
    text += ' ';
    text += model->data(model->index(row, column)).toString().toStdString();
  }
  return text;
}

class LoadsThatOpenNothing : public UnitOneTest {
 public:
  using UnitOneTest::dir;
  using UnitOneTest::files;
  using UnitOneTest::form;

  // Image A loaded by hand, then one EEP byte edited (so the EEP sums are
  // those of before the edit, as an edit leaves them).
  void LoadImageA() {
    // Image A is 0x3000 bytes with byte i set to ImageA(i); after it is loaded, cell (3, 2) of the
    // EEP grid gets "5a" and BitBtn2 is pressed.
    std::vector<uint8_t> bytes(kImageBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = ImageA(i);
    files.Answer(dir.Write("a.bin", bytes));
    form().SpdBtnOpen->click();
    form().EEPViewSelectCell(3, 2);
    form().EditEEP->setText("5a");
    form().BitBtn2->click();
    // Clearing the boxes and marking the memo means that BoxTexts() and NewLines() later report
    // only what the failed load produced.
    boxes.shown.clear();
    MarkMemo();
  }

  // Everything a load may change, by name.
  std::vector<std::string> Held() {
    // The checks run over the whole buffers, indices 0 to size-1 inclusive, so a change to any
    // byte alters a line. The snapshot is compared as a vector, so a failure names the line that
    // changed.
    const StationState& s = st();
    const auto main = s.MainBuffer.span();
    const auto eep = s.EepBuffer.span();
    return {Format("main %0.4x %0.8x", {Check16(main, 0, kMainBufferSize - 1), SumBytes(main, 0, kMainBufferSize - 1)}),
            Format("eep %0.4x %0.8x", {Check16(eep, 0, kEepBufferSize - 1), SumBytes(eep, 0, kEepBufferSize - 1)}),
            Format("loaded %d %d %d edited %d", {s.FileLoaded, s.File1Loaded, s.File2Loaded, s.EepEdited}),
            "name " + s.ObjectFileName,
            Format("ranges %0.8x %0.8x %0.8x %0.8x", {s.File1Start, s.File1End, s.File2Start, s.File2End}),
            Format("file sums %0.8x %0.8x", {s.FileAcc32, s.ParsedByteSum}),
            Format("main sums %0.4x %0.4x %0.8x", {s.MainAcc16, s.MainCrc16, s.MainAcc32}),
            Format("eep sums %0.4x %0.4x", {s.EepAcc16, s.EepCrc16}),
            "panels " + form().Status().PanelText(0) + " | " + form().Status().PanelText(1) + " | " +
                form().Status().PanelText(2),
            "main grid " + Cells(form().HexViewer, 0),
            "eep grid " + Cells(form().EEPView, 1),
            Format("boxes %d %d %d %d", {form().ChkBoxErsEE->isChecked(), form().ChkBoxPrgEE->isChecked(),
                                         form().ChkBoxErsInf->isChecked(), form().ChkBoxPrgInf->isChecked()})};
  }
};

// Via names the four entries that start a load: Open, Open More, the EEP data action and the
// project action.
enum class Via { Load, LoadMore, EepData, Project };

struct FailedLoad {
  const char* name;
  Via via;
  const char* file;  // in the test folder
  // make prepares the path before the load. Missing leaves nothing there, Folder creates a
  // directory, and HexText writes one line of text.
  void (*make)(const std::string& path);
  // When box is set, exactly that one box is expected and the file label keeps its text. When it
  // is null, no box is expected and the label must read "Invalid file format!".
  const char* box;  // null: no box, the label tells
  // PrintTo lets gtest print a case by its name instead of its raw bytes.
  friend void PrintTo(const FailedLoad& c, std::ostream* os) { *os << c.name; }
};

void Missing(const std::string&) {}
void Folder(const std::string& path) { std::filesystem::create_directory(path); }
// The cases give this text names ("image.txt", "image") that the Load and LoadMore paths expect no
// reader to accept.
void HexText(const std::string& path) { std::ofstream(path) << ":0100000055AA\n"; }

class FailedLoadTest : public LoadsThatOpenNothing, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedLoadTest, ChangesNothingAndTheEarlierImageIsSent) {
  const FailedLoad& c = GetParam();
  StartWithUnit();
  LoadImageA();
  // The snapshot is taken after image A and its EEP edit, so the comparison covers the edited
  // state.
  const std::vector<std::string> before = Held();
  const std::string label = form().FileLabel->text().toStdString();
  const std::string path = dir.File(c.file);
  // The file, folder or absence is created only after the snapshot, so the snapshot never depends
  // on it.
  c.make(path);

  files.Answer(path);
  switch (c.via) {
    case Via::Load: form().SpdBtnOpen->click(); break;
    case Via::LoadMore: form().SpdBtnOpenMor->click(); break;
    case Via::EepData: form().LoadEepData1->trigger(); break;
    case Via::Project: form().LoadformProjectFile1->trigger(); break;
  }
  // Both the boxes and the label are checked, because a failed load reports either through a box
  // or through the label, never both.
  EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  EXPECT_EQ(form().FileLabel->text().toStdString(), c.box ? label : "Invalid file format!");
  EXPECT_EQ(Held(), before);
  // front() is only streamed when the check fails, which is exactly when lines exist.
  EXPECT_TRUE(NewLines().empty()) << NewLines().front();

  form().SpdBtnDownLoad->click();
  DeliverAll();
  ASSERT_TRUE(unit.Download().Complete());
  const sim::ConfigImage& sent = *unit.Download().Config();
  EXPECT_EQ(sent.object_file_name, "a.bin");
  // Only the first 16 KiB of the unit's main image are compared, which is the flash size.
  const auto image = unit.Download().Main().first(kFlashBytes);
  for (size_t i = 0; i < kFlashBytes; ++i)
    ASSERT_EQ(image[i], i < kImageBytes ? ImageA(i) : 0xFF) << "byte " << i;
  EXPECT_EQ(sent.settings.main_acc, st().MainAcc16);
  EXPECT_EQ(sent.settings.main_crc, st().MainCrc16);
  // This ties the station's stored CRC to the bytes the unit actually received.
  EXPECT_EQ(sent.settings.main_crc, Check16(image, 0, kFlashBytes - 1));
}

// The test names come from each case's name field. "ThroughAFile" uses a path that runs through
// the file a.bin as if it were a folder.
INSTANTIATE_TEST_SUITE_P(
    Loads, FailedLoadTest,
    ::testing::Values(FailedLoad{"MissingHex", Via::Load, "missing.hex", Missing, "File not found"},
                      // The binary reader itself reads such a file as empty, without a word.
                      FailedLoad{"MissingBin", Via::Load, "missing.bin", Missing, "File not found"},
                      FailedLoad{"FolderHex", Via::Load, "folder.hex", Folder, "Invalid file name"},
                      FailedLoad{"FolderBin", Via::Load, "folder.bin", Folder, "Invalid file name"},
                      FailedLoad{"ThroughAFile", Via::Load, "a.bin/x.s19", Missing, "Path not found"},
                      FailedLoad{"UnknownForm", Via::Load, "image.txt", HexText, nullptr},
                      FailedLoad{"MoreMissing", Via::LoadMore, "missing.s19", Missing, "File not found"},
                      FailedLoad{"MoreFolder", Via::LoadMore, "folder.bin", Folder, "Invalid file name"},
                      FailedLoad{"MoreUnknownForm", Via::LoadMore, "image", HexText, nullptr},
                      FailedLoad{"EepDataMissing", Via::EepData, "missing.bin", Missing, "File not found"},
                      FailedLoad{"EepDataFolder", Via::EepData, "folder", Folder, "Invalid file name"},
                      FailedLoad{"ProjectMissing", Via::Project, "missing.RQT", Missing, "File not found"},
                      FailedLoad{"ProjectFolder", Via::Project, "folder.RQT", Folder, "Invalid file name"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing loaded, a further file that cannot be opened leaves nothing
// loaded: the erased image is not offered for download.
TEST_F(LoadsThatOpenNothing, LoadMoreOfAMissingFileLeavesNothingLoaded) {
  // No LoadImageA here, so the station starts with nothing loaded.
  StartWithUnit();
  files.Answer(dir.File("missing.hex"));
  form().SpdBtnOpenMor->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File not found"});
  EXPECT_EQ(st().FileLoaded, 0);
  EXPECT_EQ(st().File2Loaded, 0);
  // The boxes are cleared so that only the download's refusal is counted next.
  boxes.shown.clear();
  form().SpdBtnDownLoad->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please load object file!"});
  // No configuration arrived at the unit, so the download did not start.
  EXPECT_FALSE(unit.Download().Config().has_value());
}

// A good file after the refused one loads as ever.
TEST_F(LoadsThatOpenNothing, TheNextGoodLoadWorks) {
  StartWithUnit();
  LoadImageA();
  // The refused load sits between image A and b.bin, which shows that the refusal leaves nothing
  // behind that blocks the next load.
  files.Answer(dir.File("missing.hex"));
  form().SpdBtnOpen->click();
  // b.bin is 256 bytes, all 0x5B.
  files.Answer(dir.Write("b.bin", std::vector<uint8_t>(0x100, 0x5B)));
  form().SpdBtnOpen->click();
  EXPECT_EQ(st().ObjectFileName, "b.bin");
  EXPECT_EQ(st().MainBuffer[0], 0x5B);
  // Byte 0x100 is the first byte past b.bin, so it reads as erased (0xFF) rather than as image A.
  EXPECT_EQ(st().MainBuffer[0x100], 0xFF);
  // The new load clears the EEP edit left by LoadImageA.
  EXPECT_EQ(st().EepEdited, 0);
  // Status panel 2 shows the full path of the loaded file.
  EXPECT_EQ(form().Status().PanelText(2), dir.File("b.bin"));
}

}  // namespace
}  // namespace zek::testing
