// The cursor file named by CursorFile: loaded over the shapes of the previous
// input, then every shape (and one index past the last) drawn as the mouse cursor
// and taken off again, in the screen's middle and at its corners.
#include "fuzz_support.h"
#include "graphics/cursor.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "platform/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  LoadCursorFile(FuzzFile("kestran2.cur", data, size));
  MouseInit();
  const int places[][2] = {{400, 300}, {0, 0}, {ScreenWidth() - 1, ScreenHeight() - 1}};
  for (int shape = 0; shape <= cursorShapeCount; ++shape)
    for (const auto& place : places) {
      MouseState.cursorShape = static_cast<uint8_t>(shape);
      DisplayScriptMouse(place[0], place[1], 0);
      MouseUpdate(1);
      MouseUpdate(-1);
    }
  return 0;
}
