/*
 * Writes or appends lines to a text file, each followed by a newline, through one helper that
 * differs only in its open flags and stdio mode.
 */
#include "station/data/text_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

#include "station/data/errors.h"
#include "station/data/output_open.h"

namespace zek {
namespace {

void WriteWithMode(const std::string& path, const std::vector<std::string>& lines, int flags, const char* mode) {
  OutputStream file = OpenOutputStream(path, O_CREAT | flags, mode);
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() || std::fputc('\n', file.get()) == EOF)
      throw FileError(errno != 0 ? errno : EIO, path);
  }
  // Cleared so a stale errno is not reported for a failed fclose; EIO is used when fclose sets
  // none.
  errno = 0;
  if (std::fclose(file.release()) != 0) throw FileError(errno != 0 ? errno : EIO, path);
}

}  // namespace

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteWithMode(path, lines, O_TRUNC, "w");
}

void AppendTextLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteWithMode(path, lines, O_APPEND, "a");
}

}  // namespace zek
