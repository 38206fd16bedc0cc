// First SCAN of directories full of new ZIP archives, each with a FILE_ID.DIZ.
// With a no-op unpacker the cost per archive must not grow with the size of
// the directory (1,000 against 8,000 archives); with the real unzip, all the
// machine's unpackers at once against one at a time on the same tree.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "archive_tree.h"
#include "bench_tree.h"
#include "config/config.h"
#include "scan/area_database.h"
#include "scan/scan.h"

namespace {

// A run in root/<tree> over its one area "zips/*.*" of count archives, with an
// Unpack line for .ZIP whose volume pattern makes SCAN look for further parts.
void ConfigureArchives(const char* tree, int count, const char* program) {
  MakeZipDirectory(std::string(kBenchRoot) + "/" + tree + "/zips", count);
  ConfigureBench(tree, 1, "zips");
  Config.comments.lines[Config.comments.count++] = Config.comments.lines[0];
  Config.comments.lines[0] = BenchLine({"ARCH", "%1S"});
  Config.unpacks.lines[Config.unpacks.count++] =
      BenchLine({".ZIP", ".Z??", program, "-o", "-C", "-j", "%ARCHIVE", "%FILE"});
}

void FirstScans(benchmark::State& state, int count) {
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    std::remove("areas.dat");
    auto start = std::chrono::steady_clock::now();
    LoadAreaDatabase();
    ScanAreas();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["ms_per_archive"] = runs > 0 ? seconds * 1000.0 / runs / count : 0;
  state.counters["peak_MiB"] = PeakMiB();
}

// The unpacker is true(1): what is measured is SCAN's own work per archive.
void BM_FirstScanNoopUnpacker(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::string tree = "noop" + std::to_string(count);
  ConfigureArchives(tree.c_str(), count, "true");
  FirstScans(state, count);
}

// Arg 0: as many unpackers at once as the machine has cores; 1: one at a time.
void BM_FirstScanUnzip5000(benchmark::State& state) {
  ConfigureArchives("unzip5000", 5000, "unzip");
  std::string unpackers = std::to_string(state.range(0));
  if (state.range(0) == 0) unsetenv("KESTRAN_UNPACKERS");
  else setenv("KESTRAN_UNPACKERS", unpackers.c_str(), 1);
  FirstScans(state, 5000);
  unsetenv("KESTRAN_UNPACKERS");
}

BENCHMARK(BM_FirstScanNoopUnpacker)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FirstScanUnzip5000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
