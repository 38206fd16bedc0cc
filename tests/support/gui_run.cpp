/*
 * Runs the Task frame loop under a test's control. The Timeline methods queue input in the
 * display, so a test fills the timeline before it calls RunGui. RunGui publishes the GuiRun
 * through currentRun, from where the two callbacks reach the test's functions, and afterwards
 * resets what runs share: hook, timeline, mouse buttons, keys, font and cursor shapes. Only one
 * run can be active at a time.
 */
#include "support/gui_run.h"

#include <cstdlib>

#include "graphics/cursor.h"
#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "input/keyboard.h"
#include "platform/display.h"
#include "support/scoped_environment.h"

namespace {

// Null outside RunGui, when both callbacks do nothing.
const GuiRun* currentRun = nullptr;

int BuildingCallback(Widget* widget, int event) {
  if (currentRun == nullptr) return 0;
  // build comes before onEvent, so a test's handler for EvCreated finds the widgets already there.
  if (event == EvCreated && currentRun->build) currentRun->build(static_cast<Task*>(widget));
  if (currentRun->onEvent) currentRun->onEvent(widget, event);
  return 0;
}

}  // namespace

Timeline& Timeline::Move(int x, int y) {
  DisplayTimelineMove(x, y);
  return *this;
}
Timeline& Timeline::Buttons(int buttons) {
  DisplayTimelineButtons(buttons);
  return *this;
}
Timeline& Timeline::Wheel(int notches) {
  DisplayTimelineWheel(notches);
  return *this;
}
Timeline& Timeline::Keys(std::initializer_list<uint8_t> codes) {
  std::vector<uint8_t> bytes(codes);
  DisplayTimelineKeys(bytes.data(), static_cast<int>(bytes.size()));
  return *this;
}
Timeline& Timeline::Wait(int frames) {
  DisplayTimelineWait(frames);
  return *this;
}
Timeline& Timeline::Save(const std::string& path) {
  DisplayTimelineSave(path.c_str());
  return *this;
}
Timeline& Timeline::AltX() { return Keys({kScanAlt, kScanX, kScanX | 0x80, kScanAlt | 0x80}); }

TaskFiles ShippedTaskFiles() {
  std::string data = KESTRAN_DATA_DIR;
  return {data + "/desktop.bmp", data + "/kestran2.fnt", data + "/kestran2.cur",
          data + "/kestran2.pak"};
}

int GuiEventCallback(Widget* widget, int event) {
  if (currentRun != nullptr && currentRun->onEvent) currentRun->onEvent(widget, event);
  return 0;
}

int RunGui(const GuiRun& run, int* frames) {
  // The headless display for this run only: a child the test starts afterwards
  // gets the display setting the test had.
  ScopedEnvironment headless("KESTRAN_DISPLAY", "headless");
  ClearKeyState();
  currentRun = &run;
  int frameCount = 0;
  // The lambda refers to locals of this call, so the hook has to be removed before returning.
  SetFrameHook([&](Task* task, int frame) {
    frameCount = frame;
    if (run.onFrame) run.onFrame(task, frame);
  });
  int result = RunTask(BuildingCallback, run.files.paper.c_str(), run.files.font.c_str(),
                       run.files.cursor.c_str(), run.files.pak.c_str(), nullptr, run.colour);
  SetFrameHook(nullptr);
  DisplayTimelineClear();
  // A run that ended with a button held leaves none held for the next run.
  int x = 0, y = 0;
  DisplayMouse(&x, &y, nullptr);
  DisplayScriptMouse(x, y, 0);
  ClearKeyState();
  // The run leaves the font and the cursor shapes loaded, as the program wants;
  // the next test starts without them.
  ReleaseFont();
  ReleaseCursorShapes();
  currentRun = nullptr;
  if (frames != nullptr) *frames = frameCount;
  return result;
}

// GetPixel depends on the view origin and the clip, which may be set for some widget in the middle
// of a frame. Both are opened to the whole screen for this one read and then restored, so later
// drawing is undisturbed.
uint32_t BackPixel(int x, int y) {
  int16_t vx = VideoState.viewLeft, vy = VideoState.viewTop;
  int16_t cl = VideoState.clipLeft, ct = VideoState.clipTop, cr = VideoState.clipRight,
          cb = VideoState.clipBottom;
  VideoState.viewLeft = VideoState.viewTop = 0;
  VideoState.clipLeft = VideoState.clipTop = 0;
  // The clip edges are inclusive, so a screen 640 wide ends at 639.
  VideoState.clipRight = static_cast<int16_t>(ScreenWidth() - 1);
  VideoState.clipBottom = static_cast<int16_t>(ScreenHeight() - 1);
  uint32_t pixel = GetPixel(x, y);
  VideoState.viewLeft = vx;
  VideoState.viewTop = vy;
  VideoState.clipLeft = cl;
  VideoState.clipTop = ct;
  VideoState.clipRight = cr;
  VideoState.clipBottom = cb;
  return pixel;
}

uint32_t ShownPixel(int x, int y) {
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  // No frame pixel has this value, since the top byte of 0x00RRGGBB is 0.
  if (frame == nullptr || x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  return frame[static_cast<size_t>(y) * width + x];
}

uint32_t Rgb565(int red, int green, int blue) {
  // Takes components from 0 to 255: 180, 180, 180 gives 22, 45, 22 and packs to 0xB5B6.
  return static_cast<uint32_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}
