/*
 * Opens output files non-blocking, so a named pipe with no reader fails at once instead of
 * waiting. It then clears O_NONBLOCK, so writes block as usual. OpenOutputStream wraps the
 * descriptor in a stdio stream.
 */
#include "station/data/output_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "station/data/errors.h"

namespace zek {

int OpenOutputFile(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw FileError(errno, path);
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd);
    throw FileError(error, path);
  }
  return fd;
}

OutputStream OpenOutputStream(const std::string& path, int flags, const char* mode) {
  const int fd = OpenOutputFile(path, flags);
  // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; if fdopen fails,
  // the descriptor is closed here.
  OutputStream file(::fdopen(fd, mode), &std::fclose);
  if (!file) {
    const int error = errno;
    ::close(fd);
    throw FileError(error, path);
  }
  return file;
}

}  // namespace zek
