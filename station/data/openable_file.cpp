#include "station/data/openable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "station/data/errors.h"

namespace zek {

void CheckFileOpens(const std::string& path) {
  // Non-blocking, so a named pipe without a writer answers at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(errno, path);
  struct stat info {};
  const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  ::close(fd);
  if (folder) throw FileError(EISDIR, path);
}

}  // namespace zek
