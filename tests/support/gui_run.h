// The real Task frame loop on the headless display, driven by a scripted input
// timeline. A test builds its widgets when the Task is created, scripts the
// input (one step per frame), looks at the screen and the tree in the frame hook,
// and the run ends by itself once the timeline is exhausted (as with Alt+X).
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "widgets/task.h"
#include "widgets/widget.h"

// The steps of the timeline, in order; each is taken at the end of one frame and
// seen by the next frame's input pass.
struct Timeline {
  Timeline& Move(int x, int y);
  Timeline& Buttons(int buttons);  // the button word: 1 left, 2 right, 3 both
  Timeline& Press() { return Buttons(1); }
  Timeline& Release() { return Buttons(0); }
  Timeline& Wheel(int notches);  // the wheel turned: + away from the user (up), - towards
  Timeline& Keys(std::initializer_list<uint8_t> codes);  // make and break bytes, one step
  Timeline& Wait(int frames);
  Timeline& Save(const std::string& path);  // the frame presented in the frame taking it
  Timeline& AltX();                         // Alt and X down, then both up
};

// Files the Task loads; "" for a file that is missing on purpose.
struct TaskFiles {
  std::string paper, font, cursor, pak;
};
// The shipped wallpaper, font, cursor shapes and image pack.
TaskFiles ShippedTaskFiles();

struct GuiRun {
  std::function<void(Task*)> build;                       // at the Task's EvCreated
  std::function<void(Task*, int frame)> onFrame;          // after every frame
  std::function<void(Widget*, int event)> onEvent;        // every event of every widget
  TaskFiles files = ShippedTaskFiles();
  uint32_t colour = 0xB4B4B4;
};
// Runs the frame loop on the headless display with what the timeline holds;
// returns RunTask's result and the number of frames run.
int RunGui(const GuiRun& run, int* frames = nullptr);

// The callback that reports every event to GuiRun::onEvent; give it to the
// widgets a test creates.
int GuiEventCallback(Widget* widget, int event);

// Pixels of the back buffer and of the last frame shown, in screen coordinates.
uint32_t BackPixel(int x, int y);
uint32_t ShownPixel(int x, int y);  // 0x00RRGGBB
uint32_t Rgb565(int red, int green, int blue);  // PackColor of the editor's mode
