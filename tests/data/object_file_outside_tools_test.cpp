// HEX and S-record files made by srec_cat and objcopy from random images
// must load byte-exact, and the loaded ranges must write back equal (cmp)
// to the source images.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "station/data/object_file_binary.h"
#include "station/data/object_file_hex.h"
#include "station/data/object_file_s19.h"
#include "tests/data/image_fixture.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

// Tool picks which outside program MakeObjectFile runs, and Kind picks both the output format and
// the reader the test calls.
enum class Tool { SrecCat, Objcopy };
enum class Kind { Hex, S19 };

// One block of random bytes at `address`. Addresses at or above kEep are taken as EEPROM and land
// at `address - kEep` in EepBuffer.
struct Region {
  uint32_t address;
  size_t size;
};

struct ToolCase {
  const char* name;
  Tool tool;
  Kind kind;
  const char* options;  // srec_cat output options; unused for objcopy
  std::vector<Region> regions;
};

constexpr uint32_t kEep = 0x40000000;  // EEPROM start of a class 0x00 part

// Regions stand in ascending address order, so front() and back() bound the loaded range. The
// Objcopy cases hold a single region because MakeObjectFile passes only regions[0] to objcopy.
const ToolCase kToolCases[] = {
    {"SrecCatHex16", Tool::SrecCat, Kind::Hex, "-intel -obs=16", {{0, 0x30000}}},
    {"SrecCatHexOffset", Tool::SrecCat, Kind::Hex, "-intel", {{0x1230, 5001}}},
    {"SrecCatHexSixteenBit", Tool::SrecCat, Kind::Hex, "-intel -address-length=2", {{0x10, 0xFF00}}},
    {"SrecCatHexFlashAndEeprom", Tool::SrecCat, Kind::Hex, "-intel -obs=16", {{0, 0x8000}, {kEep, 4096}}},
    {"SrecCatHexFullFlash", Tool::SrecCat, Kind::Hex, "-intel -obs=255", {{0, 0x40000}}},
    {"ObjcopyHex", Tool::Objcopy, Kind::Hex, "", {{0, 0x30000}}},
    {"ObjcopyHexEeprom", Tool::Objcopy, Kind::Hex, "", {{kEep + 0x10, 4000}}},
    {"SrecCatS19", Tool::SrecCat, Kind::S19, "-motorola", {{0, 0x30000}}},
    {"SrecCatS19SixteenBit", Tool::SrecCat, Kind::S19, "-motorola -address-length=2", {{0x100, 0x8000}}},
    {"SrecCatS19FlashAndEeprom", Tool::SrecCat, Kind::S19, "-motorola -obs=16", {{0x20, 0x7000}, {kEep, 4096}}},
    {"ObjcopyS19", Tool::Objcopy, Kind::S19, "", {{0, 0x30000}}},
    {"ObjcopyS19Eeprom", Tool::Objcopy, Kind::S19, "", {{kEep, 4096}}},
};

// Uses the shell's `command -v`, which exits 0 only when the tool is found; its output is thrown
// away.
bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives the 0x-prefixed uppercase form the tools accept, such as "0x40000010" for kEep + 0x10. The
// longest result, "0xFFFFFFFF", fits the 16-byte buffer.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

// A fatal assertion inside a helper returns only from the helper. The test is still marked failed,
// but its later steps go on running.
void RunTool(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

class OutsideToolTest : public testing::ImageFixture, public ::testing::WithParamInterface<ToolCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OnPath("srec_cat") && OnPath("objcopy") && OnPath("cmp"))
        << "srec_cat, objcopy and cmp must be on PATH (scripts/packages installs them)";
    Select(0x00, 256, 4096);  // flash 0-0x3FFFF, EEPROM 0x40000000-0x40000FFF
  }

  // Random source images, one file per region.
  std::vector<std::string> MakeSources(const std::vector<Region>& regions) {
    // Seeded from the case name, so each case draws its own byte stream, and repeated runs of the
    // same build draw the same one.
    std::mt19937 random(std::hash<std::string>{}(GetParam().name));
    std::vector<std::string> paths;
    for (size_t i = 0; i < regions.size(); ++i) {
      std::vector<uint8_t> bytes(regions[i].size);
      // Only the low 8 bits of each 32-bit draw are kept.
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      paths.push_back(dir.Write("region" + std::to_string(i) + ".bin", bytes));
    }
    return paths;
  }

  std::string MakeObjectFile(const ToolCase& c, const std::vector<std::string>& sources) {
    std::string out = dir.File(c.kind == Kind::Hex ? "image.hex" : "image.s19");
    std::string command;
    // srec_cat reads each source as raw binary and shifts it to its region's address. The case's
    // options follow the output file name, so they apply to the output.
    if (c.tool == Tool::SrecCat) {
      command = "srec_cat";
      for (size_t i = 0; i < sources.size(); ++i)
        command += " '" + sources[i] + "' -binary -offset " + Hex(c.regions[i].address);
      command += " -o '" + out + "' " + c.options;
    } else {
      // --change-addresses moves the binary's base from 0 to the region address, so
      // ObjcopyHexEeprom places its 4000 bytes at kEep + 0x10.
      command = std::string("objcopy -I binary -O ") + (c.kind == Kind::Hex ? "ihex" : "srec") +
                " --change-addresses " + Hex(c.regions[0].address) + " '" + sources[0] + "' '" + out + "'";
    }
    RunTool(command);
    return out;
  }

  testing::TempDir dir;
};

TEST_P(OutsideToolTest, LoadsByteExactAndWritesBackEqual) {
  const ToolCase& c = GetParam();
  std::vector<std::string> sources = MakeSources(c.regions);
  std::string object_file = MakeObjectFile(c, sources);

  uint32_t lowest = 0, highest = 0, sum = 0;
  if (c.kind == Kind::Hex) {
    ReadHexFile(st, object_file, lowest, highest, sum);
  } else {
    ReadS19File(st, object_file, lowest, highest, sum);
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  // For SrecCatHexOffset the range is 0x1230 through 0x1230 + 5001 - 1 = 0x25B8.
  EXPECT_EQ(lowest, c.regions.front().address);
  EXPECT_EQ(highest, c.regions.back().address + c.regions.back().size - 1);

  // The whole images as they must be: 0xFF but for the regions.
  std::vector<uint8_t> want_main(st.MainBuffer.size(), 0xFF), want_eep(st.EepBuffer.size(), 0xFF);
  uint32_t want_sum = 0, want_eeprom_sum = 0;
  for (size_t i = 0; i < c.regions.size(); ++i) {
    const Region& r = c.regions[i];
    std::vector<uint8_t> source = testing::TempDir::Read(sources[i]);
    ASSERT_EQ(source.size(), r.size);
    // For example, kEep + 0x10 gives EEPROM index 0x10, and 0x1230 gives flash index 0x1230.
    const bool eeprom = r.address >= kEep;
    const uint32_t index = eeprom ? r.address - kEep : r.address;
    std::copy(source.begin(), source.end(), (eeprom ? want_eep : want_main).begin() + index);
    for (uint8_t b : source) (eeprom ? want_eeprom_sum : want_sum) += b;

    std::string back = dir.File("back" + std::to_string(i) + ".bin");
    // Writes back exactly the region's bytes from the buffer that holds them; cmp -s then requires
    // the written file to equal the source byte for byte.
    WriteBinaryFile(back, eeprom ? std::span<const uint8_t>(st.EepBuffer.span()) : st.MainBuffer.span(), index,
                    static_cast<uint32_t>(index + r.size - 1));
    RunTool("cmp -s '" + back + "' '" + sources[i] + "'");
  }
  // Whole buffers are compared, so a byte written outside any region, even to a value other than
  // 0xFF, fails the test.
  EXPECT_TRUE(std::equal(want_main.begin(), want_main.end(), st.MainBuffer.begin()));
  EXPECT_TRUE(std::equal(want_eep.begin(), want_eep.end(), st.EepBuffer.begin()));
  // The file-level sum counts every loaded byte, whereas ParsedByteSum is expected to hold only
  // the EEPROM bytes.
  EXPECT_EQ(sum, want_sum + want_eeprom_sum);
  EXPECT_EQ(static_cast<uint32_t>(st.ParsedByteSum), want_eeprom_sum);
}

INSTANTIATE_TEST_SUITE_P(Files, OutsideToolTest, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zek
