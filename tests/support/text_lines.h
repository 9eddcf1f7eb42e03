#pragma once
// Text files and logs as lists of lines, as the tests compare them.

#include <string>
#include <vector>

namespace zek::testing {

// A text file's lines, without their line ends; none for a missing file.
std::vector<std::string> ReadLines(const std::string& path);

// How many of `lines` end with `end`: log lines carry a time stamp first.
int LinesEndingWith(const std::vector<std::string>& lines, const std::string& end);

inline bool HasLineEndingWith(const std::vector<std::string>& lines, const std::string& end) {
  return LinesEndingWith(lines, end) > 0;
}

}  // namespace zek::testing
