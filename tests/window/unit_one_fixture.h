#pragma once
// A started window with a chip chosen through the chip dialog and one
// simulated unit identified on slot 0, whose replies the test hands to the
// window's receive handler when it chooses.

#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sim_link.h"
#include "tests/window/chip_choice.h"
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
  bool DeliverReplies() {
    Bytes pending;
    std::swap(pending, port_->Pending());
    for (size_t at = 0; at < pending.size(); at += 1024) {
      const size_t n = std::min<size_t>(pending.size() - at, 1024);
      form().LineCommReceiveData(0, pending.data() + at, static_cast<uint16_t>(n));
    }
    return !pending.empty();
  }
  void DeliverAll() {
    while (DeliverReplies()) {
    }
  }

  void MarkMemo() { mark_ = MemoLines().size(); }
  std::vector<std::string> NewLines() {
    const std::vector<std::string> all = MemoLines();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark_, all.size())), all.end());
  }

  sim::SimUnit unit;

 private:
  std::vector<SentCommand> timeline_;
  std::unique_ptr<SimCommPort> port_;
  size_t mark_ = 0;
};

}  // namespace zek::testing
