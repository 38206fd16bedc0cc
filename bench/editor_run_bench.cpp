// Run > Scan in the editor against the same SCAN from the command line, with
// the same Visual mode, on the headless display: the first SCAN of one area of
// 8,000 and of 30,000 new files (two console lines each). The editor's run is
// the whole editing session: the menu clicks, the command, its "Press any key"
// answered, Alt+X. Arguments: files, Visual (0 TEXT, 1 VESA).
//
// Whole processes, as farm-bench times them (the trees stay under kBenchRoot
// after the first run; the warm-up run makes them):
//   farm-bench --vs "build-bench/bench/kestran_bench --benchmark_filter=ConsoleRunScan/8000/1/"
//     -- build-bench/bench/kestran_bench --benchmark_filter=EditorRunScan/8000/1/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_tree.h"
#include "config/config.h"
#include "core/commands/console_commands.h"
#include "core/console/console.h"
#include "editor/editor_screen.h"
#include "platform/display.h"
#include "scan/area_database.h"
#include "widgets/task.h"

namespace {

std::string DataFile(const char* name) { return std::string(KESTRAN_DATA_DIR) + "/" + name; }

// A fresh first SCAN in run<files>/area, the console shown as Visual says.
void PrepareRun(int files, int visual) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  std::string tree = "run" + std::to_string(files);
  MakeBenchTreeOnce(std::string(kBenchRoot) + "/" + tree + "/area", files, 0);
  ConfigureBenchRun(tree.c_str(), 1, "area");
  Config.visualMode = visual;
  Config.fontFile = NewConfigText(DataFile("kestran2.fnt").c_str());
  ConsoleSetVisual(visual, Config.fontFile);
}

void StartFresh() {
  std::remove("areas.dat");
  LoadAreaDatabase();
}

void BM_ConsoleRunScan(benchmark::State& state) {
  PrepareRun(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    StartFresh();
    state.ResumeTiming();
    ConsoleOpen();
    RunConsoleCommand(ConsoleCommand::Scan);
    ConsoleClose();
  }
}

// Run (52, 8), its row Scan (50, 24), Space for "Press any key", Alt+X.
void ScriptRunScan() {
  DisplayTimelineMove(52, 8);
  DisplayTimelineButtons(1);
  DisplayTimelineButtons(0);
  DisplayTimelineWait(1);
  DisplayTimelineMove(50, 24);
  DisplayTimelineButtons(1);
  DisplayTimelineButtons(0);
  DisplayTimelineWait(1);
  const uint8_t space[] = {0x39, 0xB9};
  DisplayTimelineKeys(space, 2);
  DisplayTimelineWait(1);
  const uint8_t altX[] = {0x38, 0x2D, 0xAD, 0xB8};
  DisplayTimelineKeys(altX, 4);
}

void BM_EditorRunScan(benchmark::State& state) {
  PrepareRun(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ConsoleSetInWindow(true);
  for (auto _ : state) {
    state.PauseTiming();
    StartFresh();
    ScriptRunScan();
    state.ResumeTiming();
    RunTask(EditorEvent, "", DataFile("kestran2.fnt").c_str(), DataFile("kestran2.cur").c_str(),
            DataFile("kestran2.pak").c_str(), &guiTask, 0xB4B4B4);
    ForgetEditorScreen();
  }
  ConsoleSetInWindow(false);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  for (int files : {8000, 30000})
    for (int visual : {0, 1}) bench->Args({files, visual});
}

BENCHMARK(BM_ConsoleRunScan)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorRunScan)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
