// A project the station saves loads again whatever the operator did
// before the save (loads that failed among it): the sums it carries, shows
// and sends are those of its images, and loading it back brings the same
// images and sums.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "station/data/image_sums.h"
#include "station/data/project_file.h"
#include "station/data/format.h"
#include "station/window/config_sn_form.h"
#include "station/window/limited_edit.h"
#include "station/window/kelpra_cfg_form.h"
#include "station/window/option_bytes_form.h"
#include "station/window/radio_group.h"
#include "tests/window/chip_choice.h"
#include "tests/window/dialog_driving.h"
#include "tests/window/window_fixture.h"

namespace zek::testing {
namespace {

// The operator's steps, for the cases' lambdas.
class SavedSums : public WindowTest {
 public:
  using WindowTest::dir;
  using WindowTest::files;
  using WindowTest::form;

  // Sets the chip dialog's script before clicking the device button, so the script is already in
  // place when the dialog opens; it picks `part` and closes with OK.
  void Choose(const std::string& part) {
    ScriptChipDialog(dialogs, {part}, Close::Ok);
    form().DevButton->click();
  }
  // Image bytes that depend on the seed and change every 512 bytes: byte i is seed + 13·i + i/512,
  // cut to 8 bits. With seed 1, byte 0 is 1, byte 1 is 14, and byte 512 is 1 + 6656 + 1, which is
  // 2 once cut to 8 bits.
  static std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 9));
    return bytes;
  }
  // The file is named after the seed, so each image gets its own file and a later open does not
  // overwrite an earlier one. Its path is queued as the next file-dialog answer before the button
  // asks for a file.
  void Open(QToolButton* button, size_t n, uint8_t seed) {
    files.Answer(dir.Write("image" + std::to_string(seed) + ".bin", Bytes(n, seed)));
    button->click();
  }
  void Load(size_t n, uint8_t seed) { Open(form().SpdBtnOpen, n, seed); }
  // The script captures `patch` by reference and `address` and `hex` as pointers, so both texts
  // must outlive the click. The string literals the cases pass do. Button 1 of the data-type group
  // is chosen before the data is typed.
  void Patch(const char* address, const char* hex) {
    TConfigSNForm& patch = *program->Dialogs().ConfigSNForm;
    dialogs.script = [&patch, address, hex](QDialog&) {
      patch.AddrEditSN->setText(address);
      patch.RadioGrpDT->Button(1)->click();
      TypeText(patch.EditDataSN, hex);
      patch.BitBtnOK->click();
    };
    form().BitBtn2X->click();
  }
  // Selects the cell and fills it in as the current one before typing and applying. Without the
  // selection, the edit would not land on `column`, `row`.
  void EditEepCell(int column, int row, const char* text) {
    form().EEPViewSelectCell(column, row);
    form().FillCurrent1Click();
    form().EditEEP->setText(text);
    form().BitBtn2->click();
  }
  // Goes through the EEP-data menu action rather than a button. The file is always named eep.bin,
  // so a second call overwrites the first file.
  void LoadEepFile(size_t n, uint8_t seed) {
    files.Answer(dir.Write("eep.bin", Bytes(n, seed)));
    form().LoadEepData1->trigger();
  }
  // A first or further object file that cannot be opened: its box, and
  // the image before stays.
  void OpenUnreadable(QToolButton* button, const std::string& path) {
    // The path is answered as given and nothing is written there, so the dialog hands back a name
    // that the open cannot read.
    files.Answer(path);
    button->click();
  }
  // A good image of `size` bytes on `chip`, then a first file that cannot
  // be read.
  void LoadThenFail(const std::string& chip, size_t size, const std::string& unreadable) {
    Choose(chip);
    Load(size, 1);
    // `dir.File` only forms the path inside the test folder. Any file or folder there is made by
    // the caller, as the folder case does.
    OpenUnreadable(form().SpdBtnOpen, dir.File(unreadable));
  }
  // Only the first WRP field is changed before OK. The button that opens this dialog is ButtonCFG.
  void OptionBytes() {
    TBS32xOptBytFrm& options = *program->Dialogs().BS32xOptBytFrm;
    dialogs.script = [&options](QDialog&) {
      options.EditWRP[0]->setText("0x0F");
      options.BitBtnOK->click();
    };
    form().ButtonCFG->click();
  }
  // The serial-number box is clicked only when it is unchecked, because a click toggles it and
  // would otherwise turn numbering off.
  void SerialNumbers() {
    dialogs.script = [](QDialog& d) {
      auto& k = static_cast<TKelpraCfgForm&>(d);
      if (!k.CheckBoxSN->isChecked()) k.CheckBoxSN->click();
      k.SNEdit->setText("0x00001234");
      k.GainEdit->setText("0x03");
      k.AddrEdit->setText("0x00000100");
      k.BitBtn2->click();
    };
    form().BitBtn1X->click();
  }
  // Returns the path so the test can check the box text and read the project back.
  std::string Save(const std::string& name) {
    const std::string path = dir.File(name);
    files.Answer(path);
    form().SaveasProjectFile1->trigger();
    return path;
  }
};

struct SumsCase {
  const char* name;
  // Lets gtest print a case by its name instead of by its raw bytes.
  friend void PrintTo(const SumsCase& c, std::ostream* os) { *os << c.name; }
  // The operator's steps run on the fixture after Start and before the save.
  std::function<void(SavedSums&)> change;
};

class SavedAfterAChange : public SavedSums, public ::testing::WithParamInterface<SumsCase> {};

// What a project carries and the units are sent: the images, their sums
// and the option bytes.
struct Carried {
  std::vector<uint8_t> main, eep, options;
  ImageSums main_sums, eep_sums;
  // The defaulted comparison needs all five members equal, so a single stale sum or byte fails the
  // whole check.
  friend bool operator==(const Carried&, const Carried&) = default;
};

// Compares only what is in use: FlashSizeKB·1024 main bytes (64 KB gives 65536), EepSize EEP
// bytes, and 512 option bytes. Bytes past these limits are ignored. Each `first` needs its buffer
// to be at least that long.
Carried InEffect(const StationState& st) {
  const auto main = st.MainBuffer.span().first(st.FlashSizeKB * 1024u);
  const auto eep = st.EepBuffer.span().first(st.EepSize);
  const auto options = st.OptionBuffer.span().first(512);
  return {{main.begin(), main.end()},
          {eep.begin(), eep.end()},
          {options.begin(), options.end()},
          {st.MainCrc16, st.MainAcc16},
          {st.EepCrc16, st.EepAcc16}};
}

TEST_P(SavedAfterAChange, LoadsAgainWithTheSumsOfItsImages) {
  Start();
  GetParam().change(*this);
  const std::string path = Save("saved.RQT");
  // Checked for emptiness first, because `back()` on an empty vector is undefined.
  ASSERT_FALSE(BoxTexts().empty());
  ASSERT_EQ(BoxTexts().back(), "Created Project File : " + path);
  // Taken right after the save, so it is exactly what the file should hold.
  const Carried saved = InEffect(st());
  // The saved sums must be computed again from the saved bytes themselves. Sums left over from an
  // earlier image, chip or failed load would differ.
  EXPECT_EQ(saved.main_sums, SumsOfFirst(saved.main, saved.main.size()));
  EXPECT_EQ(saved.eep_sums, SumsOfFirst(saved.eep, saved.eep.size()));
  // Panel 1 of the status bar must show the same main CRC, as four hex digits.
  EXPECT_EQ(form().Status().PanelText(1), Format("CRC Sum:0x%0.4x", {saved.main_sums.Crc16}));

  FakeStation fresh;
  // A separate station reads the file, and its chip set-up is unpacked before the compare, so the
  // sizes InEffect uses come from the project itself.
  ASSERT_EQ(ReadProjectFile(fresh.st, path), kProjectOk);
  UnpackChipConfig(fresh.st);
  EXPECT_TRUE(InEffect(fresh.st) == saved);

  // Loaded back over something else, it is what was saved.
  boxes.shown.clear();
  // A different image (0x800 bytes, seed 99) is loaded first, so the project load has something to
  // overwrite.
  Load(0x800, 99);
  files.Answer(path);
  form().LoadformProjectFile1->trigger();
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().front(), "Project File Open Success!");
  EXPECT_TRUE(InEffect(st()) == saved);
}

using S = SavedSums;

// Each case is named by its `name`, which must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(
    Paths, SavedAfterAChange,
    ::testing::Values(
        SumsCase{"Load", [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x5000, 1);
                 }},
        // The EEP sums of the chip before must not stay with one that has
        // no EEP.
        SumsCase{"LoadOnAChipWithoutEepAfterOneWithEep",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x5000, 1);
                   t.Choose("BF7112A-JCST");
                   t.Load(0x3000, 2);
                 }},
        SumsCase{"LoadMore",
                 [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   // The second file is opened with the further-file button, on top of the first
                   // image.
                   t.Open(t.form().SpdBtnOpenMor, 0x1000, 3);
                 }},
        SumsCase{"PatchOfTheMainImage",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x2000, 1);
                   t.Patch("0x1000", "12 34 56");
                 }},
        SumsCase{"PatchOfTheEepImage",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x2000, 1);
                   t.Patch("0x40000010", "AB CD");
                 }},
        // Class 0x80 keeps its EEP image apart from the main one.
        SumsCase{"EepCellEdit",
                 [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   t.EditEepCell(3, 2, "5a");
                 }},
        // Class 0x00 copies the edited EEP into the main image at the save.
        SumsCase{"EepCellEditMergedIntoTheMainImage",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x2000, 1);
                   t.EditEepCell(1, 1, "0");
                 }},
        SumsCase{"EepDataFile",
                 [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   t.LoadEepFile(600, 4);
                 }},
        // A file that cannot be opened leaves the image before, shown,
        // saved and sent with its own sums.
        SumsCase{"MissingHexAfterAGoodImage", [](S& t) { t.LoadThenFail("BF7106AM28-TBBX", 0x5000, "missing.hex"); }},
        SumsCase{"FolderNamedLikeAnSRecordFile",
                 [](S& t) {
                   // A folder carries the S-record name, so the open gets a path that exists but
                   // is not a file.
                   std::filesystem::create_directory(t.dir.File("folder.s19"));
                   t.LoadThenFail("BF7612BM28-SJBX", 0x2000, "folder.s19");
                 }},
        SumsCase{"MissingHexAfterAChipChange",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   // The chip changes between the first choice and the image load, and then the
                   // failed open follows.
                   t.LoadThenFail("BF7612BM28-SJBX", 0x5000, "missing.hex");
                 }},
        SumsCase{"MissingBin", [](S& t) { t.LoadThenFail("BF7106AM28-TBBX", 0x5000, "missing.bin"); }},
        SumsCase{"EepCellEditThenAMissingHex",
                 [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   t.EditEepCell(3, 2, "5a");
                   t.OpenUnreadable(t.form().SpdBtnOpen, t.dir.File("missing.hex"));
                 }},
        SumsCase{"MissingFurtherFile",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x5000, 1);
                   t.OpenUnreadable(t.form().SpdBtnOpenMor, t.dir.File("missing.hex"));
                 }},
        SumsCase{"EepCellEditThenAChipWithoutEep",
                 [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   t.EditEepCell(3, 2, "5a");
                   // The chip change comes after an EEP edit, so the edited EEP must not carry
                   // over to the new chip.
                   t.Choose("BS9000AM20");
                   t.Load(0x1000, 2);
                 }},
        SumsCase{"OptionBytesDialog",
                 [](S& t) {
                   t.Choose("BS32F103RBT6");
                   t.Load(0x3000, 1);
                   t.OptionBytes();
                 }},
        SumsCase{"SerialNumberSettings",
                 [](S& t) {
                   t.Choose("BF7106AM28-TBBX");
                   t.Load(0x2000, 1);
                   t.SerialNumbers();
                 }},
        SumsCase{"ProjectLoad", [](S& t) {
                   t.Choose("BF7612BM28-SJBX");
                   t.Load(0x2000, 1);
                   // The project saved here is loaded back before the case's final save, so that
                   // final save starts from a project load.
                   const std::string first = t.Save("first.RQT");
                   t.files.Answer(first);
                   t.form().LoadformProjectFile1->trigger();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zek::testing
