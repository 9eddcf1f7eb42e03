/*
 * Writes a buffer as a text hex dump, 16 bytes a line, each line an address such as 0x000010: then
 * uppercase hex byte pairs.
 */
#include "station/link/hex_dump.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

#include "station/data/errors.h"
#include "station/data/output_open.h"

namespace zek {

void WriteHexDump(const std::string& path, std::span<const uint8_t> buffer, uint32_t end) {
  OutputStream file = OpenOutputStream(path, O_CREAT | O_TRUNC, "w");
  static const char kDigits[] = "0123456789ABCDEF";
  // Rows cover offsets 0 to end, capped at 65536; end 0x25 gives 3 rows. Bytes past the buffer are
  // left off, so late rows may be short.
  uint32_t rows = (end >> 4) + 1;
  if (rows > 65536) rows = 65536;
  char line[16 + 16 * 3 + 2];
  for (uint32_t r = 0; r < rows; ++r) {
    uint32_t base = r * 16;
    int n = std::snprintf(line, sizeof line, "0x%06X:", base);
    for (uint32_t k = 0; k < 16 && base + k < buffer.size(); ++k) {
      uint8_t b = buffer[base + k];
      line[n++] = ' ';
      line[n++] = kDigits[b >> 4];
      line[n++] = kDigits[b & 15];
    }
    line[n++] = '\n';
    if (std::fwrite(line, 1, n, file.get()) != static_cast<size_t>(n)) throw FileError(errno, path);
  }
  FILE* raw = file.release();
  // Closed by hand so a failing close throws FileError.
  if (std::fclose(raw) != 0) throw FileError(errno, path);
}

}  // namespace zek
