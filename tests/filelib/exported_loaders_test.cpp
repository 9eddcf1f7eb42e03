// The text loaders as an outside program calls them: files whose lines end
// in CR or CR LF load as their LF twins do, and a record running past a
// loader's window is reported outside it, with nothing stored beyond.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "filelib/DorvikRHB.h"
#include "tests/filelib/filelib_test_support.h"
#include "tests/filelib/image_buffer.h"
#include "tests/filelib/record_lines.h"

namespace {

using namespace rhbtest;

// Placed in start, end and sum before each call, so any output a loader never writes still reads
// as this value.
constexpr uint32_t kPreset = 0xA5A5A5A5;
constexpr int32_t kNoResult = -1;  // interactive loaders return nothing

// One export behind a common signature; base and sum are used where the
// export takes them.
using Call = int32_t (*)(const char* path, uint32_t base, uint8_t* buf, uint32_t* start, uint32_t* end,
                         uint32_t* sum);

// Picks which record syntax TwoRecordLines writes for a loader.
enum class Format { IntelHex, SRecord, Ti430, TextHex };

// sum marks loaders that write a byte sum through the last pointer; call adapts the export to the
// common Call signature.
struct Exported {
  const char* name;
  Format format;
  bool sum;
  Call call;
};

// Built once on first use. Do loaders return nothing and are wrapped to give kNoResult, Exe
// loaders pass their result on, and the tests tell the two apart by the 'Exe' prefix; loaders
// taking no base ignore the one passed.
const std::vector<Exported>& TextLoaders() {
  static const std::vector<Exported> loaders = {
      {"DoHex", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_HEX_Routine(p, b, s, e);
         return kNoResult;
       }},
      {"ExeHex", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile_HEX_RoutAndRT(p, b, s, e);
       }},
      {"Do18Fx", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile18Fx_HEX_Routine(p, b, s, e);
         return kNoResult;
       }},
      {"Exe18Fx", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile18Fx_HEX_RoutAndRT(p, b, s, e);
       }},
      {"Do33Fx", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile33Fx_HEX_Routine(p, b, s, e);
         return kNoResult;
       }},
      {"Exe33Fx", Format::IntelHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile33Fx_HEX_RoutAndRT(p, b, s, e);
       }},
      {"DoHex32", Format::IntelHex, false,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_HEX32_Routine(p, base, b, s, e);
         return kNoResult;
       }},
      {"DoHex32Sum", Format::IntelHex, true,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t* sum) {
         DoOpenFile_HEX32_RoutineSum(p, base, b, s, e, sum);
         return kNoResult;
       }},
      {"ExeHex32", Format::IntelHex, false,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile_HEX32_RoutAndRT(p, base, b, s, e);
       }},
      {"ExeHex32Sum", Format::IntelHex, true,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t* sum) {
         return ExeOpenFile_HEX32_RoutAndSumRT(p, base, b, s, e, sum);
       }},
      {"DoS19", Format::SRecord, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_S19_Routine(p, b, s, e);
         return kNoResult;
       }},
      {"ExeS19", Format::SRecord, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile_S19_RoutAndRT(p, b, s, e);
       }},
      {"DoSxx", Format::SRecord, false,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_SXx_Routine(p, base, b, s, e);
         return kNoResult;
       }},
      {"DoSxxSum", Format::SRecord, true,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t* sum) {
         DoOpenFile_SXx_RoutineSum(p, base, b, s, e, sum);
         return kNoResult;
       }},
      {"ExeSxx", Format::SRecord, false,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         return ExeOpenFile_SXx_RoutAndRT(p, base, b, s, e);
       }},
      {"ExeSxxSum", Format::SRecord, true,
       [](const char* p, uint32_t base, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t* sum) {
         return ExeOpenFile_SXx_RoutAndSumRT(p, base, b, s, e, sum);
       }},
      {"Ti430", Format::Ti430, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_430Txt_Routine(p, b, s, e);
         return kNoResult;
       }},
      {"TextHex", Format::TextHex, false,
       [](const char* p, uint32_t, uint8_t* b, uint32_t* s, uint32_t* e, uint32_t*) {
         DoOpenFile_TxtHex_Routine(p, b, s, e);
         return kNoResult;
       }},
  };
  return loaders;
}

// Linear search by name; an unknown name throws invalid_argument, so a misspelled case fails
// rather than testing nothing.
const Exported& Loader(std::string_view name) {
  for (const Exported& l : TextLoaders())
    if (name == l.name) return l;
  throw std::invalid_argument(std::string(name));
}

// LoadFile always sets result; the other fields keep kPreset unless the loader writes them.
struct Outcome {
  int32_t result;
  uint32_t start = kPreset;
  uint32_t end = kPreset;
  uint32_t sum = kPreset;
};

// Each call writes the text to a fresh temporary file, and the TempDir outlives the loader call;
// the loader stores straight into image.
Outcome LoadFile(const Exported& loader, const std::string& text, uint32_t base, ImageBuffer& image) {
  TempDir dir;
  std::string path = dir.Write("image.txt", text);
  Outcome o;
  o.result = loader.call(path.c_str(), base, image.data(), &o.start, &o.end, &o.sum);
  return o;
}

// Two records, 01 02 03 at 0x0000 and 04 05 at 0x0010, in each format.
std::vector<std::string> TwoRecordLines(Format f) {
  switch (f) {
    case Format::IntelHex:
      // The Intel end-of-file record closes the file.
      return {IntelLine(0, 0x0000, {1, 2, 3}), IntelLine(0, 0x0010, {4, 5}), ":00000001FF"};
    case Format::SRecord:
      // An S0 header and an S9 terminator surround the two S1 data records.
      return {"S00600004844521B", SLine('1', 0x0000, {1, 2, 3}), SLine('1', 0x0010, {4, 5}), "S9030000FC"};
    case Format::Ti430:
      // '@' lines set the address, and 'q' ends the file.
      return {"@0000", "01 02 03", "@0010", "04 05", "q"};
    case Format::TextHex:
      return {"@0000 01 02 03", "@0010 04 05"};
  }
  return {};
}

class LineEndTest : public ::testing::TestWithParam<Exported> {};

TEST_P(LineEndTest, EveryRecordLoadsWhateverTheLineEnd) {
  const Exported& loader = GetParam();
  // Only the Intel and S-record loaders report the last stored byte as end; the two others report
  // 0xFFFF.
  bool records = loader.format == Format::IntelHex || loader.format == Format::SRecord;
  for (const char* line_end : {"\n", "\r", "\r\n"}) {
    // For CR alone, index 1 holds the terminating zero, so the second test tells CR LF from CR.
    SCOPED_TRACE(line_end[0] == '\n' ? "LF" : line_end[1] == '\n' ? "CR LF" : "CR");
    std::string text;
    for (const std::string& line : TwoRecordLines(loader.format)) text += line + line_end;
    ImageBuffer image;
    Outcome o = LoadFile(loader, text, 0, image);
    // Exe loaders return 0 when every record loads.
    EXPECT_EQ(o.result, std::string_view(loader.name).starts_with("Exe") ? 0 : kNoResult);
    EXPECT_EQ(o.start, 0u);
    // 0x11 = 0x10 + 2 - 1, the address of the last of the bytes 04 05.
    EXPECT_EQ(o.end, records ? 0x11u : 0xFFFFu);
    // 15 = 1 + 2 + 3 + 4 + 5; loaders without a sum leave kPreset.
    EXPECT_EQ(o.sum, loader.sum ? 15u : kPreset);
    // The image must hold these bytes and nothing else, so a badly split line that stores stray
    // bytes fails.
    ExpectOnlyStored(image, {{0x00, {1, 2, 3}}, {0x10, {4, 5}}});
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, LineEndTest, ::testing::ValuesIn(TextLoaders()),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that runs past the window stores what fits and gives 6, as a
// record wholly outside does: silent loaders stop there (the plain HEX one
// goes on and ends with 6); interactive ones show their box for 6, if any,
// on standard error and go on (the console box answers OK).
struct WindowCase {
  std::string name;
  const char* loader;
  std::string text;
  uint32_t base;
  // 6 for Exe loaders, kNoResult for Do loaders.
  int32_t result;
  uint32_t start;
  uint32_t end;
  uint32_t sum;
  // Every byte the image may hold, at buffer offsets, which are address minus base.
  std::vector<Stored> stored;
  std::string console = {};  // what the box wrote
};

// Records before and after the one past the window show which loaders go
// on after it.
std::vector<WindowCase> SurroundedCases() {
  const std::string hex = HexTailPastWindow();
  const std::string f18 = Hex18FxTailPast16MiB();
  const std::string f33 = Hex33FxTailPast16MiB();
  const std::string s19 = STailPastWindow(0, 0x1000000);
  const std::string sxx = STailPastWindow(0x4000, 0x400000);
  // low precedes the record past the window and high follows it; only loaders that go on after
  // that record store high.
  const Stored low{0x10, {1}}, high{0x20, {2}};
  // The parts that fit: 0x400000 - 0x3FFFF0 = 16 bytes below 4 MiB, 0x1000000 - 0xFFFFF8 = 8 below
  // 16 MiB, and 16 below 16 MiB for S19.
  const Stored hex_fit{0x3FFFF0, Ramp(16)}, pic_fit{0xFFFFF8, Ramp(8)}, s19_fit{0xFFFFF0, Ramp(16)};
  // Sums add 1 for low, 136 for hex_fit's bytes and 2 for high where the loader goes on; the Sxx
  // rows use base 0x4000, so start reads 0x4010 while low sits at buffer offset 0x10.
  std::vector<WindowCase> cases{
      {"", "ExeHex", hex, 0, 6, 0x10, 0x40000F, kPreset, {low, hex_fit, high}},
      {"", "DoHex", hex, 0, kNoResult, 0x10, 0x40000F, kPreset, {low, hex_fit, high},
       "DorvikRHB: Has Data out of the Address Space!\n"},
      {"", "ExeHex32", hex, 0, 6, 0x10, 0x10, kPreset, {low, hex_fit}},
      {"", "ExeHex32Sum", hex, 0, 6, 0x10, 0x10, 1 + 136, {low, hex_fit}},
      {"", "DoHex32Sum", hex, 0, kNoResult, 0x10, 0x400000, 1 + 136 + 2, {low, hex_fit, high}},
      {"", "Exe18Fx", f18, 0, 6, 0x10, 0x10, kPreset, {low, pic_fit}},
      {"", "Do18Fx", f18, 0, kNoResult, 0x10, 0x1000007, kPreset, {low, pic_fit, high},
       "DorvikRHB: Line 3 Data Error : 6.\n"},
      {"", "Exe33Fx", f33, 0, 6, 0x10, 0x10, kPreset, {low, pic_fit}},
      {"", "ExeS19", s19, 0, 6, 0x10, 0x10, kPreset, {low, s19_fit}},
      {"", "DoS19", s19, 0, kNoResult, 0x10, 0xFFFFFF, kPreset, {low, s19_fit, high},
       "DorvikRHB: Line 2 Data Error : 6.\n"},
      {"", "ExeSxxSum", sxx, 0x4000, 6, 0x4010, 0x4010, 1 + 136, {low, hex_fit}},
      {"", "DoSxxSum", sxx, 0x4000, kNoResult, 0x4010, 0x404000, 1 + 136 + 2, {low, hex_fit, high}},
  };
  // Names are filled in from the loader here, which keeps each row short.
  for (WindowCase& c : cases) c.name = std::string("Surrounded_") + c.loader;
  return cases;
}

// One row of docs/filelib.md's table: a file whose last line is the one
// record past the window, and what every loader of the family gives.
struct EdgeRow {
  const char* name;
  std::vector<const char*> loaders;
  // Joined into the file; the last line is the record past the window.
  std::vector<std::string> lines;
  uint32_t base;
  Stored stored;  // no bytes: nothing stored
  uint32_t start, end;            // loaders that go on past the record
  uint32_t stop_start, stop_end;  // silent loaders, stopped by it (not the plain HEX one)
};

constexpr uint32_t kB = 0x4000;  // the tables' base B
// Sixteen bytes below 2^32, so a 32-byte record there runs past the top of the address space.
constexpr uint32_t kNearTop = 0xFFFFFFF0;

// Each family lists the loaders that every row naming it expands into.
const std::vector<const char*> kPlain{"DoHex", "ExeHex"};
const std::vector<const char*> kHex32{"DoHex32", "DoHex32Sum", "ExeHex32", "ExeHex32Sum"};
const std::vector<const char*> kS19{"DoS19", "ExeS19"};
const std::vector<const char*> kSxx{"DoSxx", "DoSxxSum", "ExeSxx", "ExeSxxSum"};

std::vector<EdgeRow> EdgeRows() {
  const uint32_t none = 0xFFFFFFFF;  // start of a span nothing widened
  const std::vector<uint8_t> r32 = Ramp(32), r16 = Ramp(16);
  // Offsets are address minus base: Hex32PartlyPast4MiB's record at 0x400000 + 0x3FF0 with base
  // 0x4000 lands at 0x3FFFF0, leaving 16 of its 32 bytes inside the 4 MiB window. stop_start none
  // with stop_end 0 means a stopping loader widened no span, and kPreset means it wrote none.
  const Stored nothing{0, {}};
  // 18Fx folds 0x0FF0 to 0xFF0000 and 0x1000 to 0x1000000; 33Fx keeps
  // 0xFE0000 and adds the segment.
  return {
      {"HexPartlyPast4MiB", kPlain, {IntelBase(4, 0x003F), IntelLine(0, 0xFFF0, r32)}, 0, {0x3FFFF0, r16},
       0x3FFFF0, 0x40000F, 0, 0},
      {"HexWhollyPast4MiB", kPlain, {IntelBase(4, 0x0040), IntelLine(0, 0x0000, r16)}, 0, nothing, 0x400000,
       0x40000F, 0, 0},
      {"HexAtTheTop", kPlain, {IntelBase(4, 0xFFFF), IntelLine(0, 0xFFF0, r32)}, 0, nothing, kNearTop, 0xFFFFFFFF, 0,
       0},
      {"Pic18FxPartlyPast16MiB", {"Do18Fx", "Exe18Fx"}, {IntelBase(4, 0x0FF0), IntelLine(0, 0xFFF0, r32)}, 0,
       {0xFFFFF0, r16}, 0xFFFFF0, 0x100000F, none, 0},
      {"Pic18FxWhollyPast16MiB", {"Do18Fx", "Exe18Fx"}, {IntelBase(4, 0x1000), IntelLine(0, 0x0000, r16)}, 0,
       nothing, 0x1000000, 0x100000F, none, 0},
      {"Pic33FxPartlyPast16MiB", {"Do33Fx", "Exe33Fx"},
       {IntelBase(4, 0x00FE), IntelBase(2, 0x1000), IntelLine(0, 0xFFF0, r32)}, 0, {0xFFFFF0, r16}, 0xFFFFF0,
       0x100000F, none, 0},
      {"Pic33FxWhollyPast16MiB", {"Do33Fx", "Exe33Fx"},
       {IntelBase(4, 0x00FE), IntelBase(2, 0x2000), IntelLine(0, 0x0000, r16)}, 0, nothing, 0x1000000, 0x100000F,
       none, 0},
      {"Hex32PartlyPast4MiB", kHex32, {IntelBase(4, 0x0040), IntelLine(0, 0x3FF0, r32)}, kB, {0x3FFFF0, r16},
       kB + 0x3FFFF0, kB + 0x400000, none, 0},
      {"Hex32WhollyPast4MiB", kHex32, {IntelBase(4, 0x0040), IntelLine(0, 0x4000, r16)}, kB, nothing, none,
       kB + 0x400000, none, 0},
      {"Hex32PartlyPastTheTop", kHex32, {IntelBase(4, 0xFFFF), IntelLine(0, 0xFFF0, r32)}, kNearTop, {0, r16},
       kNearTop, 0xFFFFFFFF, none, 0},
      {"Hex32WhollyPastTheTop", kHex32, {IntelBase(4, 0xFFFF), IntelBase(2, 0x1000), IntelLine(0, 0x0000, r16)},
       kNearTop, nothing, none, 0xFFFFFFFF, none, 0},
      {"S19PartlyPast16MiB", kS19, {SLine('3', 0xFFFFF0, r32)}, 0, {0xFFFFF0, r16}, 0xFFFFF0, 0xFFFFFF, kPreset,
       kPreset},
      {"S19WhollyPast16MiB", kS19, {SLine('3', 0x1000000, r16)}, 0, nothing, none, 0, kPreset, kPreset},
      {"S19AtTheTop", kS19, {SLine('3', kNearTop, r32)}, 0, nothing, none, 0, kPreset, kPreset},
      {"SxxPartlyPast4MiB", kSxx, {SLine('3', kB + 0x3FFFF0, r32)}, kB, {0x3FFFF0, r16}, kB + 0x3FFFF0,
       kB + 0x400000, kPreset, kPreset},
      {"SxxWhollyPast4MiB", kSxx, {SLine('3', kB + 0x400000, r16)}, kB, nothing, none, kB + 0x400000, kPreset,
       kPreset},
      {"SxxPartlyPastTheTop", kSxx, {SLine('3', kNearTop, r32)}, kNearTop, {0, r16}, kNearTop, 0xFFFFFFFF,
       kPreset, kPreset},
  };
}

// What the interactive loader's box wrote for the record on `line`.
std::string BoxFor(std::string_view loader, size_t line) {
  // DoHex's box names no line; Do18Fx, Do33Fx and DoS19 name the record's line, and every other
  // loader writes nothing, so their expected console is empty.
  if (loader == "DoHex") return "DorvikRHB: Has Data out of the Address Space!\n";
  std::string text;
  if (loader == "Do18Fx" || loader == "Do33Fx" || loader == "DoS19") {
    text = "DorvikRHB: Line ";  // appended to only: see IntelLine
    text += std::to_string(line);
    text += " Data Error : 6.\n";
  }
  return text;
}

std::vector<WindowCase> DocumentedCases() {
  std::vector<WindowCase> cases;
  for (const EdgeRow& row : EdgeRows()) {
    for (const char* name : row.loaders) {
      const Exported& loader = Loader(name);
      // Exe loaders are the silent ones and return 6; all of them except ExeHex stop at the record
      // and report the stop_ span.
      const bool silent = std::string_view(name).starts_with("Exe");
      const bool stops = silent && std::string_view(name) != "ExeHex";
      // The expected sum is the byte sum of what is stored, since the record is the file's only
      // data.
      uint32_t sum = 0;
      for (uint8_t b : row.stored.bytes) sum += b;
      std::vector<Stored> stored;
      if (!row.stored.bytes.empty()) stored.push_back(row.stored);
      // The record is the file's last line, so its line number, counting from 1, is the line
      // count.
      cases.push_back({std::string(row.name) + "_" + name, name, JoinLines(row.lines), row.base,
                       silent ? 6 : kNoResult, stops ? row.stop_start : row.start, stops ? row.stop_end : row.end,
                       loader.sum ? sum : kPreset, stored, BoxFor(name, row.lines.size())});
    }
  }
  return cases;
}

// The surrounded cases come first, then one case for each loader of each documented row.
std::vector<WindowCase> WindowCases() {
  std::vector<WindowCase> cases = SurroundedCases();
  for (WindowCase& c : DocumentedCases()) cases.push_back(std::move(c));
  return cases;
}

class WindowEdgeTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowEdgeTest, OutsideReportedNothingStoredBeyond) {
  const WindowCase& c = GetParam();
  const Exported& loader = Loader(c.loader);
  ImageBuffer image;
  ::testing::internal::CaptureStderr();
  Outcome o = LoadFile(loader, c.text, c.base, image);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.console);
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.start, c.start);
  EXPECT_EQ(o.end, c.end);
  EXPECT_EQ(o.sum, c.sum);
  ExpectOnlyStored(image, c.stored);
}

// Case names are unique: loader names for surrounded cases, row plus loader for the documented
// ones.
INSTANTIATE_TEST_SUITE_P(Windows, WindowEdgeTest, ::testing::ValuesIn(WindowCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
