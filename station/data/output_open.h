#pragma once
// Opening a file the station writes, without ever waiting for a reader:
// a named pipe at a log's path must not hold up the close.

#include <cstdio>
#include <memory>
#include <string>

namespace zek {

// Opens `path` for writing with the extra open(2) `flags` (O_CREAT,
// O_TRUNC, O_APPEND ...), close-on-exec. A named pipe with no reader fails
// at once (ENXIO); one with a reader, like any other file, is returned in
// blocking mode so every write goes out whole. Raises FileError naming
// `path` when it cannot be opened.
int OpenOutputFile(const std::string& path, int flags);

using OutputStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The same, as a stdio stream in `mode` ("w" with O_TRUNC, "a" with
// O_APPEND). Raises FileError naming `path`.
OutputStream OpenOutputStream(const std::string& path, int flags, const char* mode);

}  // namespace zek
