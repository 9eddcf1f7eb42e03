/*
 * Buffered reading and writing of a project file, with the codings laid over it. ProjectFileWriter
 * and ProjectFileReader each keep a 64 KiB buffer and add every byte they pass to a 32-bit sum, so
 * Sum() taken after a region gives that region's checksum. The free functions build on them: names
 * go through PutKeyedText and KeyedTextBytes. The configuration area and sections are XORed with
 * the table T and a key byte that is written just before the data, and the read side takes that
 * key first to undo the XOR.
 */
#include "station/data/project_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "station/data/errors.h"
#include "station/data/gbk_text.h"
#include "station/data/output_open.h"

namespace zek {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

uint8_t RandomByte(RandomGenerator& random) { return static_cast<uint8_t>(random.Below(255)); }

}  // namespace

ProjectFileWriter::ProjectFileWriter(const std::string& path)
    : fd_(OpenOutputFile(path, O_CREAT | O_TRUNC)), path_(path), buffer_(kBufferSize) {}

ProjectFileWriter::~ProjectFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops because write may take fewer bytes than asked, and retries a call that was interrupted.
// used_ goes back to 0 only once the whole buffer has reached the file.
void ProjectFileWriter::Flush() {
  const uint8_t* p = buffer_.data();
  size_t left = used_;
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(errno, path_);
    p += n;
    left -= static_cast<size_t>(n);
  }
  used_ = 0;
}

void ProjectFileWriter::Byte(uint8_t b) {
  if (used_ == buffer_.size()) Flush();
  buffer_[used_++] = b;
  sum_ += b;
}

void ProjectFileWriter::Bytes(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) Flush();
    size_t n = std::min(bytes.size(), buffer_.size() - used_);
    // The sum is taken as bytes enter the buffer, not at Flush, so Sum() is current before those
    // bytes reach the file.
    for (size_t i = 0; i < n; ++i) sum_ += bytes[i];
    std::copy_n(bytes.begin(), n, buffer_.begin() + used_);
    used_ += n;
    bytes = bytes.subspan(n);
  }
}

// Low byte first, so 0x1234 goes out as 34 12; U32 builds on this to give four little-endian
// bytes.
void ProjectFileWriter::U16(uint16_t v) {
  Byte(static_cast<uint8_t>(v));
  Byte(static_cast<uint8_t>(v >> 8));
}

void ProjectFileWriter::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  U16(static_cast<uint16_t>(v >> 16));
}

void ProjectFileWriter::Text(std::string_view utf8, size_t width, uint8_t key) {
  std::vector<uint8_t> field(width);
  PutKeyedText(field, utf8, key);
  Bytes(field);
}

// fd_ is cleared before close, so the destructor never closes the descriptor a second time, even
// when this close fails and throws.
void ProjectFileWriter::Close() {
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw FileError(errno, path_);
}

ProjectFileReader::ProjectFileReader(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), path_(path), buffer_(kBufferSize) {
  if (fd_ < 0) throw FileError(errno, path);
  struct stat info {};
  // A folder opens on Linux; it is no file to read.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    throw FileError(EISDIR, path);
  }
}

ProjectFileReader::~ProjectFileReader() { ::close(fd_); }

// Once a read has returned 0, short_ stays set, and later calls return false without reading
// again.
bool ProjectFileReader::Fill() {
  if (short_) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(errno, path_);
    pos_ = 0;
    end_ = static_cast<size_t>(n);
    short_ = n == 0;
    return n > 0;
  }
}

uint8_t ProjectFileReader::Byte() {
  // Past the end, the 0 returned is not added to the sum, so Sum() covers only bytes the file
  // held.
  if (pos_ == end_ && !Fill()) return 0;
  uint8_t b = buffer_[pos_++];
  sum_ += b;
  return b;
}

size_t ProjectFileReader::Bytes(std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    if (pos_ == end_ && !Fill()) break;
    size_t n = std::min(out.size() - got, end_ - pos_);
    for (size_t i = 0; i < n; ++i) sum_ += buffer_[pos_ + i];
    std::copy_n(buffer_.begin() + pos_, n, out.begin() + got);
    pos_ += n;
    got += n;
  }
  std::fill(out.begin() + got, out.end(), 0);
  return got;
}

uint16_t ProjectFileReader::U16() {
  // The low byte is read in its own statement because the order of two Byte() calls within one
  // expression is unspecified.
  uint16_t low = Byte();
  return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t ProjectFileReader::U32() {
  uint32_t low = U16();
  return low | (static_cast<uint32_t>(U16()) << 16);
}

void ProjectFileReader::Skip(size_t count) {
  for (size_t i = 0; i < count; ++i) Byte();
}

bool ProjectFileReader::Tag(std::string_view tag, uint8_t key) {
  bool match = true;
  // Every byte of the tag is read even after a mismatch, so the stream always moves on by
  // tag.size() bytes.
  for (char c : tag) {
    uint8_t b = Byte();
    if (b != 0) b ^= key;
    match = match && b == static_cast<uint8_t>(c);
  }
  return match;
}

void PutKeyedText(std::span<uint8_t> field, std::string_view utf8, uint8_t key) {
  const std::string gbk = FitGbk(utf8, field.size());
  // transform returns the end of the encoded text, and fill zeros the rest without the key;
  // KeyedTextBytes stops at that first zero.
  std::fill(std::transform(gbk.begin(), gbk.end(), field.begin(),
                           [key](char c) { return static_cast<uint8_t>(static_cast<uint8_t>(c) ^ key); }),
            field.end(), 0);
}

std::string KeyedTextBytes(std::span<const uint8_t> field, uint8_t key) {
  std::string gbk;
  for (uint8_t b : field) {
    if (b == 0) break;
    gbk.push_back(static_cast<char>(b ^ key));
  }
  return gbk;
}

void WriteConfigArea(ProjectFileWriter& out, RandomGenerator& random, const ProjectTable& t,
                     std::span<const uint8_t, kProjectConfigAreaSize> area) {
  const uint8_t c = RandomByte(random);
  out.Byte(c);
  for (size_t i = 0; i < area.size(); ++i) out.Byte(area[i] ^ t[i] ^ c);
}

void ReadConfigArea(ProjectFileReader& in, const ProjectTable& t, std::span<uint8_t, kProjectConfigAreaSize> area) {
  const uint8_t c = in.Byte();
  in.Bytes(area);
  for (size_t i = 0; i < area.size(); ++i) area[i] ^= t[i] ^ c;
}

void WriteSection(ProjectFileWriter& out, RandomGenerator& random, const ProjectTable& t,
                  std::span<const uint8_t> data, size_t size) {
  std::array<uint8_t, kProjectSectionBlock> block;
  uint8_t k = RandomByte(random);
  out.Byte(k);
  // Each block of up to 1024 bytes is XORed with T[0..n-1] and the current key, and a fresh key
  // follows only a full block. Size 2048 writes k, 1024 bytes, k, 1024 bytes, k (2051 bytes),
  // while size 1500 writes k, 1024 bytes, k, 476 bytes (1502 bytes).
  for (size_t at = 0; at < size; at += kProjectSectionBlock) {
    const size_t n = std::min(kProjectSectionBlock, size - at);
    for (size_t j = 0; j < n; ++j) {
      const uint8_t b = at + j < data.size() ? data[at + j] : 0xFF;
      block[j] = b ^ t[j] ^ k;
    }
    out.Bytes(std::span<const uint8_t>(block.data(), n));
    if (n == kProjectSectionBlock) {
      k = RandomByte(random);
      out.Byte(k);
    }
  }
}

void ReadSection(ProjectFileReader& in, const ProjectTable& t, std::span<uint8_t> out) {
  std::array<uint8_t, kProjectSectionBlock> block;
  uint8_t k = in.Byte();
  // Mirrors WriteSection by taking a key after each full block. Once the stream is short the loop
  // stops, and a partial block decodes only the got bytes, leaving the rest of out as it was.
  for (size_t at = 0; at < out.size() && !in.Short(); at += kProjectSectionBlock) {
    const size_t n = std::min(kProjectSectionBlock, out.size() - at);
    const size_t got = in.Bytes(std::span<uint8_t>(block.data(), n));
    for (size_t j = 0; j < got; ++j) out[at + j] = block[j] ^ t[j] ^ k;
    if (n == kProjectSectionBlock) k = in.Byte();
  }
}

}  // namespace zek
