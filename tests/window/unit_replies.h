#pragma once
// A simulated unit's output handed to the window's receive handler in
// chunks, as the receive thread reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "station/window/main_form.h"
#include "tests/support/sim_link.h"

namespace zek::testing {

// Hands what the slot's unit had answered when called (at most `most`
// bytes of it), `chunk` bytes at a time; the window's answers to it wait
// for the next call. Returns the bytes handed.
inline size_t HandToWindow(TProgramZEKFrm& form, SimCommPort& port, int slot, size_t chunk = 1024,
                           size_t most = SIZE_MAX) {
  Bytes& pending = port.Pending();
  const size_t count = std::min(most, pending.size());
  for (size_t handed = 0; handed < count;) {
    const size_t n = std::min(chunk, count - handed);
    const Bytes part(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(n));
    pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(n));
    form.LineCommReceiveData(slot, part.data(), static_cast<uint16_t>(n));
    handed += n;
  }
  return count;
}

}  // namespace zek::testing
