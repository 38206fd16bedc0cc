// SCAN on generated trees: one area of 100,000 files and 100 areas of 1,000
// files. The first SCAN describes every file with a fixed text (no unpacker);
// the second finds nothing changed. The floor is find(1) listing the same tree.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/config_files.h"
#include "core/console.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan.h"

namespace {

const char* kRoot = "/tmp/kestran-scan-bench";

// Varied names: long ones with blanks, 8.3 ones, mixed case; varied sizes.
std::string NameFor(int i) {
  switch (i % 4) {
    case 0: return "File number " + std::to_string(i) + " with a long name.zip";
    case 1: return "F" + std::to_string(i % 10000000) + ".TXT";
    case 2: return "archive-" + std::to_string(i) + ".tar.gz";
    default: return "Mixed_Case_" + std::to_string(i) + ".Rar";
  }
}

void MakeTree(const std::string& directory, int files, int subdirectories) {
  std::string made = "mkdir -p '" + directory + "'";
  if (std::system(made.c_str()) != 0) return;
  for (int s = 0; s < subdirectories; ++s) mkdir((directory + "/sub" + std::to_string(s)).c_str(), 0755);
  for (int i = 0; i < files; ++i) {
    std::string path = directory;
    if (subdirectories > 0 && i % 5 != 0) path += "/sub" + std::to_string(i % subdirectories);
    path += "/" + NameFor(i);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) continue;
    std::fwrite("0123456789abcdef", 1, static_cast<size_t>(i % 17), out);
    std::fclose(out);
  }
}

ConfigLine Line(std::initializer_list<const char*> words) {
  ConfigLine line;
  for (const char* word : words) line.w[line.wordCount++] = NewConfigText(word);
  return line;
}

// Configures a run in root with the given areas (directories below root).
void Configure(const std::string& root, int areas, const char* prefix) {
  if (chdir(root.c_str()) != 0) return;
  StringCopy(startDir, root.c_str());
  ResetConfig();
  Config.visualMode = -1;
  Config.areaInfo = NewConfigText("areas.dat");
  Config.areaTemp = NewConfigText("areas.tmp");
  Config.tempPath = NewConfigText("work");
  DirMake("work");
  Config.comments.lines[Config.comments.count++] = Line({"ELSE", "No description"});
  for (int a = 0; a < areas; ++a) {
    std::string path = std::string(prefix) + (areas > 1 ? std::to_string(a) : "") + "/*.*";
    std::string name = "AREA" + std::to_string(a);
    Config.areas.lines[Config.areas.count++] = Line({path.c_str(), name.c_str()});
  }
  Config.areaLineCount = Config.areas.count;
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string big = std::string(kRoot) + "/big";
  std::string many = std::string(kRoot) + "/many";
  struct stat info;
  if (stat((big + "/area").c_str(), &info) != 0) MakeTree(big + "/area", 100000, 6);
  if (stat((many + "/area99").c_str(), &info) != 0) {
    for (int a = 0; a < 100; ++a) MakeTree(many + "/area" + std::to_string(a), 1000, 2);
  }
}

void RunScan(benchmark::State& state, const char* tree, int areas, const char* prefix, bool fresh) {
  Prepare();
  std::string root = std::string(kRoot) + "/" + tree;
  Configure(root, areas, prefix);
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
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Floor(benchmark::State& state, const char* tree) {
  Prepare();
  std::string command = "find '" + std::string(kRoot) + "/" + tree + "' -type f -printf '%f %s %T@\\n' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}

void BM_FindFloor100k(benchmark::State& state) { Floor(state, "big/area"); }
void BM_FirstScan100k(benchmark::State& state) { RunScan(state, "big", 1, "area", true); }
void BM_SecondScan100k(benchmark::State& state) { RunScan(state, "big", 1, "area", false); }
void BM_FindFloor100Areas(benchmark::State& state) { Floor(state, "many"); }
void BM_FirstScan100Areas(benchmark::State& state) { RunScan(state, "many", 100, "area", true); }
void BM_SecondScan100Areas(benchmark::State& state) { RunScan(state, "many", 100, "area", false); }

BENCHMARK(BM_FindFloor100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SecondScan100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstScan100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FindFloor100Areas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SecondScan100Areas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstScan100Areas)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
