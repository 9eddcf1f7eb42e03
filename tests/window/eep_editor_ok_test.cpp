// The EEP cell editor's OK while units work: refused with the busy line,
// the editor stays open with its text over the cell it was opened on; once
// the units are idle the same OK stores the byte there, or Cancel drops it.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/window/eep_editor_units_fixture.h"

namespace zek::testing {
namespace {

using EepEditorOk = EepEditorUnitsTest;

constexpr size_t kMovedToCell = 3 * 16 + 8;  // data row 3, byte column 9

TEST_F(EepEditorOk, RefusedWhileUnitsWorkThenGivenAgainOrCancelled) {
  for (const bool again : {true, false}) {
    SCOPED_TRACE(again ? "OK again" : "Cancel");
    const int row = again ? 1 : 2;  // byte column 4 of that data row
    const size_t opened_cell = static_cast<size_t>(row) * 16 + 3;
    form().SpdBtnDownLoad->click();
    ASSERT_EQ(AllCodes(), (std::vector<std::vector<int>>(3, std::vector<int>{0x53})));
    OpenEditorOn(row, 4);
    form().EditEEP->clear();
    QTest::keyClicks(form().EditEEP, "a5");
    MarkMemo();
    form().BitBtn2->click();
    EXPECT_EQ(NewLines(), std::vector<std::string>{"> 10:15:02 Programmer 1 is busy, please wait!"});
    EXPECT_TRUE(form().PanelEdit->isVisible());
    EXPECT_EQ(form().EditEEP->text().toStdString(), "a5");
    EXPECT_EQ(st().EepBuffer[opened_cell], 0xFF);
    EXPECT_EQ(st().EepEdited, 0);

    // The operator looks elsewhere in the grid while the units finish.
    form().EEPView->setCurrentIndex(form().EEPView->model()->index(3, 9));
    UnitsIdleAgain();
    (again ? form().BitBtn2 : form().BitBtn3)->click();
    EXPECT_FALSE(form().PanelEdit->isVisible());
    EXPECT_EQ(st().EepBuffer[opened_cell], again ? 0xA5 : 0xFF);
    EXPECT_EQ(st().EepBuffer[kMovedToCell], 0xFF);
    EXPECT_EQ(st().EepEdited, again ? 1 : 0);
    EXPECT_EQ(form().EEPView->model()->index(row, 4).data().toString().toStdString(), again ? "a5" : "FF");
    EXPECT_EQ(AllCodes(), std::vector<std::vector<int>>(3));
    st().EepEdited = 0;
  }
}

}  // namespace
}  // namespace zek::testing
