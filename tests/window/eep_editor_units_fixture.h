#pragma once
// The shown window with units 1 to 3 identified and idle, a chip with
// EEPROM taken as chosen, an image taken as loaded and the EEP tab in
// front: where the operator types into the cell editor while units work.

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTableView>

#include "tests/window/station_units_fixture.h"

namespace zek::testing {

class EepEditorUnitsTest : public StationUnitsTest {
 protected:
  void SetUp() override {
    Create();
    form().show();  // start-up runs from the show event
    form().activateWindow();
    BindUnits({0, 1, 2}, 3);
    TakeChipAndFile();
    QTabWidget* tabs = form().ViewPageCtrl;
    tabs->setTabVisible(tabs->indexOf(form().TabSheetEep), true);
    tabs->setCurrentWidget(form().TabSheetEep);
    form().ShowEepBuffer();
    QApplication::processEvents();
    MarkMemo();
  }

  // "Fill Current" on a cell of the grid (row 0 is the first data row).
  void OpenEditorOn(int row, int column) {
    QTableView* grid = form().EEPView;
    grid->setCurrentIndex(grid->model()->index(row, column));
    form().FillCurrent1->trigger();
    QApplication::processEvents();
  }

  // What the units were sent, slot by slot.
  std::vector<std::vector<int>> AllCodes() const {
    std::vector<std::vector<int>> codes;
    for (int slot = 0; slot < 3; ++slot) codes.push_back(Codes(slot));
    return codes;
  }
  // The units done with what they were given, and their records cleared.
  void UnitsIdleAgain() {
    for (int slot = 0; slot < 3; ++slot) {
      st().PortBusy[slot] = 0;
      ports[slot].sent.clear();
    }
  }
};

}  // namespace zek::testing
