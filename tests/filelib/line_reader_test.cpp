// Where lines end: LF, CR and CR LF alike, also when a read ends between
// the CR and its LF.

#include "filelib/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands out one byte a read, so every line end falls on a read's edge.
class ByteByByteSource final : public rhb::ByteSource {
 public:
  explicit ByteByByteSource(std::string_view text) : text_(text) {}
  ssize_t Read(char* dst, size_t n) override {
    if (text_.empty() || n == 0) return 0;
    *dst = text_.front();
    text_.remove_prefix(1);
    return 1;
  }

 private:
  std::string_view text_;
};

std::vector<std::string> ReadAll(rhb::ByteSource& source) {
  rhb::LineReader reader(source);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.Failed());
  return lines;
}

struct LineCase {
  std::string text;
  std::vector<std::string> lines;
};

// CR LF stays one end, so line numbers are those an editor shows.
TEST(LineReaderTest, LineEndsWholeAndByteByByte) {
  const LineCase cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\rb\r", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n\n\r", {"", "", "", ""}},
      {"", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    rhb::MemorySource whole(c.text);
    EXPECT_EQ(ReadAll(whole), c.lines);
    ByteByByteSource bytes(c.text);
    EXPECT_EQ(ReadAll(bytes), c.lines);
  }
}

}  // namespace
