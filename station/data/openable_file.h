#pragma once
// Whether a file a load names can be opened for reading, asked before the
// load changes anything.

#include <string>

namespace zek {

// Opens the file for reading and closes it again. Raises FileError when
// it cannot be opened (missing, no permission, a path through a file) or
// is a folder, which opens on Linux but holds nothing to read.
void CheckFileOpens(const std::string& path);

}  // namespace zek
