// The editor's menu bar on the headless display: a menu opened by its title
// and closed by a press outside, 300 frames in all (every close repaints the
// whole screen), against the floor of presenting 300 whole frames (in
// frame_bench.cpp, BM_PresentFloor).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "editor/editor_screen.h"
#include "platform/display.h"
#include "widgets/task.h"

namespace {

constexpr int kFrames = 300;

// Each cycle of six frames: press and release on Run (its menu opens), then
// press and release on the desktop (it closes), with a frame to spare each.
void ScriptMenuCycles() {
  for (int cycle = 0; cycle < kFrames / 6; ++cycle) {
    DisplayTimelineMove(52, 8);
    DisplayTimelineButtons(1);
    DisplayTimelineButtons(0);
    DisplayTimelineMove(400, 300);
    DisplayTimelineButtons(1);
    DisplayTimelineButtons(0);
  }
}

std::string DataFile(const char* name) { return std::string(KESTRAN_DATA_DIR) + "/" + name; }

void BM_MenuOpenAndClose(benchmark::State& state) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  for (auto _ : state) {
    ScriptMenuCycles();
    RunTask(EditorEvent, DataFile("desktop.bmp").c_str(), DataFile("kestran2.fnt").c_str(),
            DataFile("kestran2.cur").c_str(), DataFile("kestran2.pak").c_str(), nullptr, 0xB4B4B4);
    ForgetEditorScreen();
  }
  state.counters["frames"] = kFrames;
}

BENCHMARK(BM_MenuOpenAndClose)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
