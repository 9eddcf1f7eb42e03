/*
 * Checks how COM names map to device paths and back, and that an exclusive open shuts out a second
 * opener. ResolveComName is tested first with the numbering alone, then with a link folder that
 * takes priority over it. OpenExclusive is tested on a pseudo-terminal's slave end and on paths
 * that do not exist.
 */
#include "serial/port_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "serial/exclusive_open.h"
#include "tests/serial/pty_support.h"
#include "tests/support/case_names.h"

namespace zek {
namespace {

// One resolution case: the name passed in and the device path expected back, where an empty path
// means no match.
struct NameCase {
  const char* name;
  const char* device;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }


class DefaultNumbering : public ::testing::TestWithParam<NameCase> {};

// The variable is cleared so no link folder can take part and only the built-in numbering is
// tested.
TEST_P(DefaultNumbering, ResolvesWithoutALinkFolder) {
  ::unsetenv("ZEK_COM_DIR");
  EXPECT_EQ(ResolveComName(GetParam().name), GetParam().device);
}

// Each block of 32 names maps to one device family from index 0: COM33 gives ttyUSB0 (33 − 33) and
// COM96 gives ttyACM31. Numbers outside 1 to 96, a lowercase prefix and trailing characters all
// give nothing, while an absolute path comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, DefaultNumbering,
    ::testing::Values(NameCase{"COM1", "/dev/ttyS0"}, NameCase{"COM32", "/dev/ttyS31"},
                      NameCase{"COM33", "/dev/ttyUSB0"}, NameCase{"COM64", "/dev/ttyUSB31"},
                      NameCase{"COM65", "/dev/ttyACM0"}, NameCase{"COM96", "/dev/ttyACM31"},
                      NameCase{"COM97", ""}, NameCase{"COM0", ""}, NameCase{"COM", ""},
                      NameCase{"COM1X", ""}, NameCase{"com1", ""}, NameCase{"", ""},
                      NameCase{"/dev/pts/3", "/dev/pts/3"}),
    [](const auto& info) {
      // An empty expected device is named "Nothing" so the generated test name is never left
      // ending in "_To_".
      const std::string device = info.param.device;
      return ::zek::testing::CaseName(info.param.name) + "_To_" +
             (device.empty() ? std::string("Nothing") : ::zek::testing::CaseName(device));
    });

TEST(DefaultComName, IsTheInverseOfTheNumbering) {
  const std::pair<const char*, const char*> cases[] = {
      {"ttyS0", "COM1"},     {"ttyS31", "COM32"},   {"ttyUSB0", "COM33"}, {"ttyUSB31", "COM64"},
      {"ttyACM0", "COM65"},  {"ttyACM31", "COM96"}, {"ttyUSB32", ""},     {"ttyAMA0", ""},
      {"ttyUSB", ""},        {"pts5", ""},
  };
  for (const auto& [tty, com] : cases) EXPECT_EQ(DefaultComName(tty), com) << tty;
}

TEST(ResolveComName, ALinkInTheFolderWinsOverTheNumbering) {
  testing::ComLinkFolder folder;
  folder.Link("COM33", "/dev/null");
  folder.Link("DORVIK", "/dev/null");
  EXPECT_EQ(ResolveComName("COM33"), folder.path() + "/COM33");
  EXPECT_EQ(ResolveComName("DORVIK"), folder.path() + "/DORVIK");
  EXPECT_EQ(ResolveComName("COM34"), "/dev/ttyUSB1");
  // A name that climbs out of the folder resolves to nothing, not to a file beside it.
  EXPECT_EQ(ResolveComName("../COM33"), "");  // no escaping the folder
}

TEST(OpenExclusive, KeepsASecondOpenerOut) {
  testing::PtyPair pty;
  OpenResult first = OpenExclusive(pty.slave_path());
  ASSERT_GE(first.fd, 0) << first.error;
  OpenResult second = OpenExclusive(pty.slave_path());
  EXPECT_EQ(second.fd, -1);
  EXPECT_EQ(second.error, EBUSY);
  // The retry after closing shows that the EBUSY came from the first descriptor being held.
  CloseExclusive(first.fd);
  OpenResult again = OpenExclusive(pty.slave_path());
  EXPECT_GE(again.fd, 0) << again.error;
  CloseExclusive(again.fd);
}

TEST(OpenExclusive, ReportsAMissingDevice) {
  EXPECT_EQ(OpenExclusive("/dev/zek-no-such-port").error, ENOENT);
  EXPECT_EQ(OpenExclusive("").error, ENOENT);
}

}  // namespace
}  // namespace zek
