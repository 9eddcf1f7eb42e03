#include "station/data/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "station/data/errors.h"
#include "station/data/output_open.h"

namespace zek {
namespace {

void WriteWithMode(const std::string& path, const std::vector<std::string>& lines, int flags, const char* mode) {
  const int fd = OpenOutputFile(path, O_CREAT | flags);
  FILE* raw = ::fdopen(fd, mode);
  if (raw == nullptr) {
    const int error = errno;
    ::close(fd);
    throw FileError(error, path);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(raw, &std::fclose);
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() || std::fputc('\n', file.get()) == EOF)
      throw FileError(errno != 0 ? errno : EIO, path);
  }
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
