// The editor's frame loop on the headless display: 20 overlapping windows, one of
// them dragged by its title bar for 300 frames (an outline each frame, the whole
// desktop repainted at each release), and for comparison the same number of
// idle frames. The floor, measured in the same run, is presenting one frame
// (copying the back buffer and handing it to the display) per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "graphics/video.h"
#include "platform/display.h"
#include "widgets/task.h"
#include "widgets/window.h"

namespace {

constexpr int kFrames = 300;
Task* benchTask = nullptr;

int BuildDesktop(Widget* widget, int event) {
  if (widget != benchTask || event != EvCreated) return 0;
  for (int i = 0; i < 20; ++i)
    new Window(benchTask, nullptr, 20 + 25 * i, 20 + 20 * i, 320 + 25 * i, 220 + 20 * i, "window",
               0, static_cast<int32_t>(PackColor(180, 180, 180)));
  return 0;
}

// Drags the front window in strokes of 30 frames, released after each.
void ScriptDrags() {
  for (int stroke = 0; stroke < kFrames / 30; ++stroke) {
    int x = 600, y = 410;  // on the front window's title bar, after each stroke's move back
    DisplayTimelineMove(x, y);
    DisplayTimelineButtons(1);
    for (int i = 0; i < 26; ++i) DisplayTimelineMove(x + (i % 2 ? 5 : -5) * i, y - 3 * (i % 5));
    DisplayTimelineMove(x, y);
    DisplayTimelineButtons(0);
  }
}

std::string DataFile(const char* name) { return std::string(KESTRAN_DATA_DIR) + "/" + name; }

void RunDesktop() {
  RunTask(BuildDesktop, DataFile("desktop.bmp").c_str(), DataFile("kestran2.fnt").c_str(),
          DataFile("kestran2.cur").c_str(), DataFile("kestran2.pak").c_str(), &benchTask, 0xB4B4B4);
}

void BM_FrameLoopDragging(benchmark::State& state) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  for (auto _ : state) {
    ScriptDrags();
    RunDesktop();
  }
  state.counters["frames"] = kFrames;
}

void BM_FrameLoopIdle(benchmark::State& state) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  for (auto _ : state) {
    DisplayTimelineWait(kFrames);
    RunDesktop();
  }
  state.counters["frames"] = kFrames;
}

// The floor: presenting kFrames whole frames.
void BM_PresentFloor(benchmark::State& state) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  InitGraphics(kModeEditor);
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i) PresentFrame();
  CloseGraphics();
  state.counters["frames"] = kFrames;
}

BENCHMARK(BM_FrameLoopDragging)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameLoopIdle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PresentFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
