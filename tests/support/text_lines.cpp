/*
 * Helpers for checking text output: reading a file into its lines and counting the lines that end
 * with a given text.
 */
#include "tests/support/text_lines.h"

#include <algorithm>
#include <fstream>

namespace zek::testing {

// A missing file gives no lines, and line endings are dropped.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int LinesEndingWith(const std::vector<std::string>& lines, const std::string& end) {
  return static_cast<int>(std::ranges::count_if(lines, [&](const std::string& l) { return l.ends_with(end); }));
}

}  // namespace zek::testing
