// The close-time log at a path that holds a named pipe, through the real
// program: with no reader the run still ends with its own result and
// status, with a reader the reader gets the log.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "tests/support/text_lines.h"
#include "tests/window_e2e/station_run.h"

namespace zek::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kRunLimit = 60s;
constexpr int kUnits = 2;

// Pipes at every name the system-named log can take while a run lasts
// (its name holds the second it is written in).
std::vector<std::string> PipesAtTheLogNames(StationFolder& f) {
  fs::create_directories(f.Path("Log"));
  std::vector<std::string> pipes;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 2; t <= now + std::chrono::seconds(kRunLimit).count() + 5; ++t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    char name[40];
    std::strftime(name, sizeof name, "Log/ZEK_%Y_%m_%d_%H_%M_%S.log", &parts);
    pipes.push_back(f.Path(name));
    EXPECT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0) << pipes.back();
  }
  return pipes;
}

std::string ReadAll(int fd) {
  std::string got;
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) got.append(block, static_cast<size_t>(n));
  return got;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

TEST(CloseLogPipe, WithNoReaderTheRunEndsWithItsResultAndStatus) {
  StationFolder f(kUnits);
  PipesAtTheLogNames(f);
  const std::string told = f.Path("stderr.txt");
  StationLaunch launch;
  launch.arguments = {f.Project(), "OFF"};
  launch.in_child = [told] {
    const int fd = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::dup2(fd, STDERR_FILENO);
  };
  const std::optional<int> status = f.Run(launch, kRunLimit);
  ASSERT_TRUE(status.has_value()) << "the station did not exit";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(ReadLines(f.Path("ResDW.Txt")), std::vector<std::string>{"Download Success"});
  const std::vector<std::string> lines = ReadLines(told);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Write Log File error!"), 1) << ::testing::PrintToString(lines);
}

TEST(CloseLogPipe, WithAReaderGetsTheLog) {
  StationFolder f(kUnits);
  std::vector<int> readers;
  for (const std::string& pipe : PipesAtTheLogNames(f)) readers.push_back(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
  const std::optional<int> status = f.Run({f.Project(), "OFF"}, kRunLimit);
  std::vector<std::string> logs;
  for (int fd : readers) {
    if (std::string text = ReadAll(fd); !text.empty()) logs.push_back(text);
    ::close(fd);
  }
  ASSERT_TRUE(status.has_value()) << "the station did not exit";
  EXPECT_EQ(*status, 0);
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::string> log = SplitLines(logs[0]);
  EXPECT_EQ(LinesEndingWith(log, ": Download Success!"), kUnits);
}

}  // namespace
}  // namespace zek::testing
