// Space and Enter typed into a text box of the main window belong to that
// box; with the focus on any other control they start the automatic
// sequence on every idle unit. Real key events on the focused control.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "tests/window/eep_editor_units_fixture.h"

namespace zek::testing {
namespace {

const std::vector<std::vector<int>> kNothing(3);
const std::vector<std::vector<int>> kAutoSequence(3, std::vector<int>{0x9305});

class TypedKeys : public EepEditorUnitsTest {
 protected:
  // Brings the control's tab to the front and gives it the focus.
  void Focus(QWidget* control) {
    for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
      if (form().ViewPageCtrl->indexOf(w) >= 0) form().ViewPageCtrl->setCurrentWidget(w);
    }
    control->show();  // the block-mode address boxes show for some chips only
    control->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
  }
  // As the platform delivers a key: both halves to the control that has
  // the focus at the time.
  static void Press(Qt::Key key) {
    QTest::keyPress(QApplication::focusWidget(), key);
    QTest::keyRelease(QApplication::focusWidget(), key);
  }
};

// The operator corrects a byte of the EEP image on three idle units: the
// keys fill the editor and start nothing; Enter leaves the byte to the OK.
TEST_F(TypedKeys, AByteAndEnterTypedIntoTheCellEditorStartNothing) {
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    OpenEditorOn(1, 4);
    ASSERT_EQ(QApplication::focusWidget(), form().EditEEP);
    form().EditEEP->clear();
    QTest::keyClicks(form().EditEEP, "a5");
    Press(enter);
    EXPECT_EQ(AllCodes(), kNothing);
    EXPECT_TRUE(form().PanelEdit->isVisible());
    EXPECT_EQ(form().EditEEP->text().toStdString(), "a5");
    EXPECT_EQ(st().EepBuffer[19], 0xFF);
    form().BitBtn2->click();
    EXPECT_FALSE(form().PanelEdit->isVisible());
    EXPECT_EQ(st().EepBuffer[19], 0xA5);
    st().EepBuffer[19] = 0xFF;
  }
  EXPECT_EQ(AllCodes(), kNothing);
  EXPECT_EQ(NewLines(), std::vector<std::string>{});
  // A blank typed into the editor is text too.
  OpenEditorOn(1, 4);
  form().EditEEP->clear();
  Press(Qt::Key_Space);
  EXPECT_EQ(form().EditEEP->text().toStdString(), " ");
  EXPECT_EQ(AllCodes(), kNothing);
  form().BitBtn3->click();

  // Elsewhere the keys start the sequence as before.
  Focus(form().EEPView);
  Press(Qt::Key_Space);
  EXPECT_EQ(AllCodes(), kAutoSequence);
  EXPECT_EQ(form().focusWidget(), form().Panel1);
}

// Every text control of the window, by what it does with the keys.
TEST_F(TypedKeys, TextBoxesTakeTheKeysAndOtherControlsStartTheSequence) {
  OpenEditorOn(0, 1);
  TProgramZEKFrm& f = form();
  const std::vector<QWidget*> takes_text = {f.EditEEP, f.EditAdrBS, f.EditAdrBE};
  const std::vector<QWidget*> starts = {f.InfoMemo,    f.CfgInfo,     f.MCUNameEdit,
                                        f.ComboBoxCOM, f.SpdBtnErase, f.EEPView};
  auto placed = [&](QWidget* w) {
    return std::find(takes_text.begin(), takes_text.end(), w) != takes_text.end() ||
           std::find(starts.begin(), starts.end(), w) != starts.end();
  };

  // None is left out: a text control added later must be placed here too.
  for (QWidget* w : f.findChildren<QWidget*>()) {
    QWidget* parent = w->parentWidget();
    const bool part_of_another = qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent);
    const bool text_control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                              qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                              (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
    if (!text_control || part_of_another || w->window() != &f) continue;
    EXPECT_TRUE(placed(w)) << w->objectName().toStdString();
  }

  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    for (QWidget* control : takes_text) {
      SCOPED_TRACE(control->objectName().toStdString());
      Focus(control);
      auto* edit = static_cast<QLineEdit*>(control);
      edit->clear();
      Press(key);
      EXPECT_EQ(AllCodes(), kNothing);
      EXPECT_EQ(edit->text().toStdString(), key == Qt::Key_Space ? " " : "");
    }
    for (QWidget* control : starts) {
      SCOPED_TRACE(control->objectName().toStdString());
      Focus(control);
      Press(key);
      EXPECT_EQ(AllCodes(), kAutoSequence);
      EXPECT_EQ(form().focusWidget(), form().Panel1);
      UnitsIdleAgain();
    }
  }
}

}  // namespace
}  // namespace zek::testing
