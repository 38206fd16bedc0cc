// Mouse reading and the software cursor drawn into the back buffer.
#include "input/mouse.h"

#include "graphics/cursor.h"
#include "graphics/video.h"
#include "platform/display.h"

MouseStateRecord MouseState;

namespace {

void ReadMouse() {
  int x = 0, y = 0, buttons = 0;
  DisplayMouse(&x, &y, &buttons);
  MouseState.mouseX = static_cast<int16_t>(x);
  MouseState.mouseY = static_cast<int16_t>(y);
  MouseState.mouseButtons = static_cast<uint16_t>((buttons & 1) + (buttons & 2));
}

// Puts back what the cursor covered, at the place it was taken from (so that a
// change of shape while the cursor is shown cannot leave a trace).
void TakeCursorOff() {
  if (MouseState.cursorUnder == nullptr) return;
  PutImage(MouseState.underX, MouseState.underY, MouseState.cursorUnder);
  FreeImage(MouseState.cursorUnder);
  MouseState.cursorUnder = nullptr;
}

// Saves the 16 x 16 area at the shape's corner and draws the shape keyed on grey
// (127, 127, 127). A shape index with no loaded shape draws no cursor.
void PutCursorOn() {
  const CursorShape* shape = CursorShapeAt(MouseState.cursorShape);
  if (shape == nullptr) return;
  int x = MouseState.mouseX + shape->xOffset, y = MouseState.mouseY + shape->yOffset;
  MouseState.cursorUnder = GetImage(x, y, kCursorAreaSide, kCursorAreaSide);
  if (MouseState.cursorUnder == nullptr) return;
  MouseState.underX = static_cast<int16_t>(x);
  MouseState.underY = static_cast<int16_t>(y);
  PutImageKeyed(x, y, shape->image, PackColor(127, 127, 127));
}

}  // namespace

void MouseInit() {
  int width = ScreenWidth(), height = ScreenHeight();
  MouseState.mouseX = static_cast<int16_t>(width / 2);
  MouseState.mouseY = static_cast<int16_t>(height / 2);
  MouseState.mouseButtons = 0;
  MouseState.prevMouseButtons = 0;
  MouseState.cursorShape = 0;
  // The range first, so that an older, smaller range cannot move the centre.
  MouseSetRange(0, 0, width - 1, height - 1);
  MouseSetPosition(MouseState.mouseX, MouseState.mouseY);
}

void MouseSetPosition(int x, int y) { DisplaySetMousePosition(x, y); }

void MouseSetRange(int left, int top, int right, int bottom) {
  DisplaySetMouseRange(left, top, right, bottom);
}

void MouseUpdate(int mode) {
  MouseState.prevMouseX = MouseState.mouseX;
  MouseState.prevMouseY = MouseState.mouseY;
  MouseState.prevMouseButtons = MouseState.mouseButtons;
  ReadMouse();
  if (mode == -1) MouseState.wheel = static_cast<int16_t>(DisplayTakeWheel());
  if (mode == 0 && MouseState.mouseX == MouseState.prevMouseX &&
      MouseState.mouseY == MouseState.prevMouseY)
    return;
  // A second show without a take-off in between must not save the cursor itself.
  TakeCursorOff();
  if (mode == -1) return;
  PutCursorOn();
}
