#pragma once
// Runs a write at a named pipe that should never wait for a reader. If it
// is still running after a while, the pipe is given a reader (which drains
// it), so the write ends and the test fails by name instead of hanging.

#include <functional>
#include <string>

namespace zek::testing {

// Runs `write` on the calling thread; false when the pipe had to be given
// a reader before it returned.
bool EndsWithoutAReader(const std::string& pipe, const std::function<void()>& write);

}  // namespace zek::testing
