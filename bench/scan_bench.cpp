// SCAN on generated trees: one area of 100,000 files and 100 areas of 1,000
// files. The first SCAN describes every file with a fixed text (no unpacker);
// the second finds nothing changed. The floor is find(1) listing the same tree.
// The FILES.BBS pair: the first SCAN of a 100,000-file area whose directories
// hold a files.bbs of every file, with the rule and (its floor) without it.
// The flat pair: the first SCAN of 100,000 files in one directory (a tree of
// its own), whose walk gives the directory's table back as it passes it, and
// its floor; its peak_MiB stands for the flat directory alone when it runs
// alone (--benchmark_filter=Flat), the peak being the process's so far.
// Each run writes its log, as a run from cron does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_tree.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan.h"

namespace {

// SCANs of the configured tree, each from no database when fresh.
void TimeScans(benchmark::State& state, bool fresh) {
  if (!fresh) {  // make sure a database exists
    LoadAreaDatabase();
    ScanAreas();
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (fresh) std::remove("areas.dat");
    state.ResumeTiming();
    LoadAreaDatabase();
    ScanAreas();
  }
  state.counters["peak_MiB"] = PeakMiB();
}

void RunScan(benchmark::State& state, const char* tree, int areas, const char* prefix, bool fresh,
             const char* firstRule = nullptr) {
  ConfigureBench(tree, areas, prefix, firstRule);
  TimeScans(state, fresh);
}

std::string FlatArea() { return std::string(kBenchRoot) + "/flat/area"; }

// find(1) listing root/tree.
void FindFloor(benchmark::State& state, const char* tree) {
  std::string command = "find '" + std::string(kBenchRoot) + "/" + tree + "' -type f -printf '%f %s %T@\\n' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}

void Floor(benchmark::State& state, const char* tree) {
  PrepareBenchTrees();
  FindFloor(state, tree);
}

void BM_FindFloor100k(benchmark::State& state) { Floor(state, "big/area"); }
void BM_FirstScan100k(benchmark::State& state) { RunScan(state, "big", 1, "area", true); }
void BM_SecondScan100k(benchmark::State& state) { RunScan(state, "big", 1, "area", false); }
void BM_FirstScan100kNoRule(benchmark::State& state) { RunScan(state, "listed", 1, "area", true); }
void BM_FirstScan100kFilesBbs(benchmark::State& state) {
  RunScan(state, "listed", 1, "area", true, "FILES.BBS");
}
void BM_FindFloorFlat100k(benchmark::State& state) {
  MakeBenchTreeOnce(FlatArea(), 100000, 0);
  FindFloor(state, "flat/area");
}
void BM_FirstScanFlat100k(benchmark::State& state) {
  MakeBenchTreeOnce(FlatArea(), 100000, 0);
  ConfigureBenchRun("flat", 1, "area");
  TimeScans(state, true);
}
void BM_FindFloor100Areas(benchmark::State& state) { Floor(state, "many"); }
void BM_FirstScan100Areas(benchmark::State& state) { RunScan(state, "many", 100, "area", true); }
void BM_SecondScan100Areas(benchmark::State& state) { RunScan(state, "many", 100, "area", false); }

BENCHMARK(BM_FindFloor100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SecondScan100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstScan100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FirstScan100kNoRule)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstScan100kFilesBbs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindFloorFlat100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstScanFlat100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindFloor100Areas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SecondScan100Areas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstScan100Areas)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
