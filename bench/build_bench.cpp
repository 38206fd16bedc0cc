// BUILD of the 100,000-file area (its database made by SCAN first) with a
// template of name, size, date and a description wrapped by a loop. The floor,
// measured in the same run, is cat(1) of the list produced.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>

#include "bench_tree.h"
#include "build/build.h"
#include "config/config.h"
#include "scan/area_database.h"
#include "scan/scan.h"

namespace {

// The list in character set charset, its descriptions in fields of macro
// (COMM or WCOMM, the one wrapped at words).
void ConfigureTemplates(const char* charset = "CP866", const std::string& macro = "COMM") {
  Config.fileLists.lines[Config.fileLists.count++] =
      BenchLine({"NONE", "files.txt", "files.txt", "ALL", "PLAIN", charset});
  Config.begLists.lines[Config.begLists.count++] = BenchLine(
      {"PLAIN", "%====&61&78%ENTER  Files, %DATE&48&02.%MONT&48&02.%YEAR&48&04 %HOUR&48&02:%MINT&48&02%ENTER"});
  Config.begAreas.lines[Config.begAreas.count++] = BenchLine(
      {"PLAIN", "%====&61&78%ENTER Area %NUMB&32&02: %AREA&32&30 %FCOL&32&06 files %SIZE&32&08 KB%ENTER"
                "%----&45&78%ENTER"});
  Config.cntAreas.lines[Config.cntAreas.count++] = BenchLine(
      {"PLAIN", ("%LFILE&32&20 %SIZE&32&06K %DATE&48&02.%MONT&48&02.%YEAR&48&04 %" + macro + "&32&38%ENTER"
                 "%FOR(COMM||LFILE){%LFILE&32&20                     %" + macro + "&32&38%ENTER}").c_str()});
  Config.endAreas.lines[Config.endAreas.count++] = BenchLine({"PLAIN", "%ENTER"});
  Config.endLists.lines[Config.endLists.count++] = BenchLine(
      {"PLAIN", "%====&61&78%ENTER%FOR(AREA){ %AREA&32&30 %FCOL&32&06 files %SIZE&32&08 KB%ENTER}"
                " Total%    &32&26 %SUMC&32&06 files %SUMS&32&08 KB%ENTER"});
}

void PrepareBigArea() {
  ConfigureBench("big", 1, "area");
  struct stat info;
  if (stat("areas.dat", &info) != 0) {  // the database SCAN makes
    LoadAreaDatabase();
    ScanAreas();
  }
  LoadAreaDatabase();
}

void BM_Build100k(benchmark::State& state) {
  PrepareBigArea();
  ConfigureTemplates();
  for (auto _ : state) BuildLists();
  struct stat info;

  std::string list = std::string(kBenchRoot) + "/big/files.txt";
  if (stat(list.c_str(), &info) != 0) {
    state.SkipWithError("no list written");
    return;
  }
  double best = 1e9;
  for (int i = 0; i < 10; ++i) {
    double took = TimeCommand("cat '" + list + "' > /dev/null");
    if (took >= 0 && took < best) best = took;
  }
  state.counters["list_MiB"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
  state.counters["cat_ms"] = best * 1000.0;
  state.counters["peak_MiB"] = PeakMiB();
}

// A fixed count of five builds, instead of letting the library choose one by run time.
BENCHMARK(BM_Build100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same list in UTF-8 (0), as an HTML list (1), and in CP866 with the
// descriptions wrapped at words (2).
void BM_Build100kSetsAndWrap(benchmark::State& state) {
  const struct {
    const char* charset;
    const char* macro;
  } kCases[] = {{"UTF8", "COMM"}, {"HTML", "COMM"}, {"CP866", "WCOMM"}};
  const auto& c = kCases[state.range(0)];
  PrepareBigArea();
  ConfigureTemplates(c.charset, c.macro);
  for (auto _ : state) BuildLists();
  state.SetLabel(std::string(c.charset) + " " + c.macro);
  state.counters["peak_MiB"] = PeakMiB();
}

BENCHMARK(BM_Build100kSetsAndWrap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
