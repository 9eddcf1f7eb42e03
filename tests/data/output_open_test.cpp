// Files the station writes, at a path that holds a named pipe: with no
// reader every writer fails at once instead of waiting for one; with a
// reader the writes block as on any file, so the reader gets them whole.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "station/data/errors.h"
#include "station/data/file_replace.h"
#include "station/data/object_file_binary.h"
#include "station/data/output_open.h"
#include "station/data/project_file_stream.h"
#include "station/data/text_file.h"
#include "station/link/hex_dump.h"
#include "tests/support/pipe_rescue.h"
#include "tests/support/temp_dir.h"

namespace zek::testing {
namespace {

// Everything a reader holding the pipe open has been given so far.
std::string Drain(int reader) {
  std::string got;
  char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) got.append(block, static_cast<size_t>(n));
  return got;
}

struct WriterCase {
  const char* name;
  // The pipe the writer opens, given the path it is asked to write.
  std::string (*pipe_for)(const std::string& path);
  std::function<void(const std::string& path)> write;
  friend void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }
};

std::string Itself(const std::string& path) { return path; }
std::string ItsTemporary(const std::string& path) { return path + ".new"; }

const std::vector<uint8_t> kBytes{'A', 'B', 'C'};

class PipeWriterTest : public ::testing::TestWithParam<WriterCase> {
 protected:
  void SetUp() override { ASSERT_EQ(::mkfifo(Pipe().c_str(), 0600), 0); }
  std::string Path() const { return dir_.File("out.log"); }
  std::string Pipe() const { return GetParam().pipe_for(Path()); }

  // Runs the writer; false when it still waited after a while.
  bool WritesWithoutWaiting(std::string* error) {
    return EndsWithoutAReader(Pipe(), [&] {
      try {
        GetParam().write(Path());
      } catch (const FileError& e) {
        *error = e.what();
      }
    });
  }

  TempDir dir_;
};

TEST_P(PipeWriterTest, WithNoReaderFailsAtOnce) {
  std::string error;
  ASSERT_TRUE(WritesWithoutWaiting(&error)) << "the writer waited for a reader";
  EXPECT_FALSE(error.empty()) << "a write nobody read was taken as done";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PipeWriterTest,
    ::testing::Values(
        WriterCase{"TextLines", &Itself, [](const std::string& p) { WriteTextLines(p, {"a line"}); }},
        WriterCase{"AppendedLines", &Itself, [](const std::string& p) { AppendTextLines(p, {"a line"}); }},
        WriterCase{"BinaryFile", &Itself, [](const std::string& p) { WriteBinaryFile(p, kBytes, 0, 2); }},
        WriterCase{"HexDump", &Itself, [](const std::string& p) { WriteHexDump(p, kBytes, 2); }},
        WriterCase{"Project", &Itself,
                   [](const std::string& p) {
                     ProjectFileWriter writer(p);
                     writer.Bytes(kBytes);
                     writer.Close();
                   }},
        WriterCase{"ReplacedFile", &ItsTemporary, [](const std::string& p) { ReplaceFileAtomically(p, "text\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenOutputFile, GivesBlockingWritesOnAPipeWithAReaderAndOnAFile) {
  TempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const std::string& path : {pipe, dir.File("file")}) {
    const int fd = OpenOutputFile(path, O_CREAT | O_TRUNC);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << path;
    EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << path;
    EXPECT_EQ(::write(fd, "log", 3), 3);
    ::close(fd);
  }
  EXPECT_EQ(Drain(reader), "log");
  EXPECT_EQ(TempDir::Read(dir.File("file")), (std::vector<uint8_t>{'l', 'o', 'g'}));
  ::close(reader);
}

}  // namespace
}  // namespace zek::testing
