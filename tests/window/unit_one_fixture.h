#pragma once
// A started window with a chip chosen through the chip dialog and one
// simulated unit identified on slot 0, whose replies the test hands to the
// window's receive handler when it chooses.

#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sim_link.h"
#include "tests/window/chip_choice.h"
#include "tests/window/unit_replies.h"
#include "tests/window/window_fixture.h"

namespace zek::testing {

class UnitOneTest : public WindowTest {
 protected:
  // BF7612BM20-SJBX: 16 KiB of flash, 1 KiB of EEP, the EEP tab shown.
  void StartWithUnit(const std::string& chip = "BF7612BM20-SJBX") {
    Start();
    ScriptChipDialog(dialogs, {chip}, Close::Ok);
    form().DevButton->click();
    port_ = std::make_unique<SimCommPort>(unit, 0, timeline_);
    st().PortComm[0] = port_.get();
    st().PortConnected[0] = 1;
    st().PortSlotCount = 1;
    boxes.shown.clear();
    MarkMemo();
  }

  // Hands the unit's replies so far to the window, in chunks as the
  // receive thread reads them; false when none was waiting. The window's
  // answers to them wait for the next call.
  bool DeliverReplies() { return HandToWindow(form(), *port_, 0) > 0; }
  void DeliverAll() {
    while (DeliverReplies()) {
    }
  }

  sim::SimUnit unit;

 private:
  std::vector<SentCommand> timeline_;
  std::unique_ptr<SimCommPort> port_;
};

}  // namespace zek::testing
