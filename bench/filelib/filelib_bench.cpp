// Loading and writing a 2 MiB image against the outside tools, measured in
// the same run; the figures are the ratios printed at the end (ours over
// the tool's, wall time; the tools' times include starting their process).
//   build/bench/filelib/filelib_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "filelib/DorvikRHB.h"

namespace {

// The image size; the load check expects the last address loaded to be one below this.
constexpr size_t kImageBytes = 2 * 1024 * 1024;

struct Files {
  std::string dir, bin, hex;
  std::vector<uint8_t> image;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(0x400000 + 0x100);

  // Writes an image of seeded random bytes as binary, then converts it to Intel hex with srec_cat
  // in 16-byte records. The fixed seed gives every run the same image. A failed conversion removes
  // the folder and ends the process.
  Files() {
    // A folder of this run's own: runs at the same time leave each other alone.
    std::string pattern = (std::filesystem::temp_directory_path() / "rhb-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir = pattern;
    bin = dir + "/img.bin";
    hex = dir + "/img.hex";
    std::mt19937 gen(1);
    image.resize(kImageBytes);
    for (auto& b : image) b = static_cast<uint8_t>(gen());
    std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), kImageBytes);
    if (!Runs("srec_cat " + bin + " -binary -o " + hex + " -intel -obs=16")) {
      std::filesystem::remove_all(dir);
      std::exit(1);
    }
  }
  ~Files() { std::filesystem::remove_all(dir); }

  static bool Runs(const std::string& cmd) {
    // The tool's output is discarded; any non-zero status is a failure and names the command on
    // stderr.
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) == 0) return true;
    std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return false;
  }
  // The files go with the exit: the static Files is destroyed by it.
  static void Run(const std::string& cmd) {
    if (!Runs(cmd)) std::exit(1);
  }
};

// Built on first call, before the first benchmark's timed loop, and removed when the static is
// destroyed at exit.
Files& TheFiles() {
  static Files f;
  return f;
}

void BM_ExeOpenFile_HEX_RoutAndRT(benchmark::State& state) {
  Files& f = TheFiles();
  for (auto _ : state) {
    uint32_t start = 0, end = 0;
    int32_t r = ExeOpenFile_HEX_RoutAndRT(f.hex.c_str(), f.buffer.data(), &start, &end);
    // A load is wrong when it returns non-zero or its end address is not that of the image's last
    // byte.
    if (r != 0 || end != kImageBytes - 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(f.buffer.data());
  }
}

void BM_ObjcopyIhexToBinary(benchmark::State& state) {
  Files& f = TheFiles();
  // Each iteration starts a fresh process, so the tool's start-up time counts.
  for (auto _ : state) Files::Run("objcopy -I ihex -O binary " + f.hex + " " + f.dir + "/objcopy.bin");
}

void BM_SaveBinaryToMotFileRT(benchmark::State& state) {
  Files& f = TheFiles();
  std::string out = f.dir + "/ours.s19";
  // Writes addresses 0 to kImageBytes - 1, replacing the same file on each iteration.
  for (auto _ : state) SaveBinaryToMotFileRT(out.c_str(), f.image.data(), 0, kImageBytes - 1);
}

void BM_SrecCatWritesSRecords(benchmark::State& state) {
  Files& f = TheFiles();
  for (auto _ : state)
    Files::Run("srec_cat " + f.bin + " -binary -o " + f.dir + "/srec_cat.s19 -motorola -obs=32");
}

// Real time, because the tools' work runs in child processes that this process's CPU time leaves
// out.
BENCHMARK(BM_ExeOpenFile_HEX_RoutAndRT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjcopyIhexToBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveBinaryToMotFileRT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatWritesSRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// Records each run's adjusted real time by name and still prints the usual console report, so main
// can compare pairs afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A pair with a missing run or a non-positive reference time prints no line.
  auto ratio = [&](const char* ours, const char* ref) {
    auto a = reporter.times.find(ours), b = reporter.times.find(ref);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("ratio %s / %s = %.3f\n", ours, ref, a->second / b->second);
  };
  ratio("BM_ExeOpenFile_HEX_RoutAndRT/real_time", "BM_ObjcopyIhexToBinary/real_time");
  ratio("BM_SaveBinaryToMotFileRT/real_time", "BM_SrecCatWritesSRecords/real_time");
  benchmark::Shutdown();
  return 0;
}
