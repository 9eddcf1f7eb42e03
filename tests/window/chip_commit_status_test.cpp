// The status bar after a chip commit: the images are erased and nothing is
// loaded, so no earlier image's sums or file stay on show. A project that
// sets its chip brings its own images and shows them.

#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include "station/data/byte_sums.h"
#include "station/data/format.h"
#include "tests/window/chip_choice.h"
#include "tests/window/window_fixture.h"

namespace zek::testing {
namespace {

class ChipCommitStatus : public WindowTest {
 protected:
  void Choose(const std::string& part) {
    ScriptChipDialog(dialogs, {part}, Close::Ok);
    form().DevButton->click();
  }
  void LoadImage(uint8_t fill) {
    files.Answer(dir.Write("a.bin", std::vector<uint8_t>(0x800, fill)));
    form().SpdBtnOpen->click();
  }
  std::vector<std::string> Panels() {
    return {form().Status().PanelText(0), form().Status().PanelText(1), form().Status().PanelText(2)};
  }
};

class ChipCommitStatusCase : public ChipCommitStatus, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChipCommitStatusCase, ShowsNoEarlierImage) {
  Start();
  Choose("BF7612BM20-SJBX");
  LoadImage(0x12);
  ASSERT_EQ(Panels()[2], dir.File("a.bin"));
  Choose(GetParam());
  EXPECT_EQ(st().FileLoaded, 0);
  EXPECT_EQ(Panels(), (std::vector<std::string>{"", "", ""}));
  // A further file keeps the first file's name, and there is none now: the
  // units and a project saved now must not be told "a.bin".
  files.Answer(dir.Write("b.bin", std::vector<uint8_t>(0x10, 0x56)));
  form().SpdBtnOpenMor->click();
  EXPECT_EQ(st().FileLoaded, 1);
  EXPECT_EQ(st().ObjectFileName, "");
}

INSTANTIATE_TEST_SUITE_P(Commits, ChipCommitStatusCase, ::testing::Values("BF7612BM20-SJBX", "BF7106AM28-TBBX"),
                         [](const auto& info) { return info.index == 0 ? "TheSameChip" : "AnotherChip"; });

TEST_F(ChipCommitStatus, AProjectShowsItsOwnImageAndFile) {
  Start();
  Choose("BF7612BM20-SJBX");
  LoadImage(0x34);
  const std::string project = dir.File("p.RQT");
  files.Answer(project);
  form().SaveasProjectFile1->trigger();
  Choose("BF7106AM28-TBBX");
  files.Answer(project);
  form().LoadformProjectFile1->trigger();
  const auto image = st().MainBuffer.span();
  const uint32_t end = 16 * 1024 - 1;
  EXPECT_EQ(Panels(), (std::vector<std::string>{
                          Format("Acc Sum:0x%0.8x", {SumBytes(image, 0, end) & 0xFFFF}),
                          Format("CRC Sum:0x%0.4x", {Check16(image, 0, end)}), "a.bin"}));
  EXPECT_EQ(st().MainBuffer[0], 0x34);
}

}  // namespace
}  // namespace zek::testing
