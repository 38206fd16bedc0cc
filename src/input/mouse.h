// The mouse: polled once per MouseUpdate from the display (the window's mouse, or
// the scripted mouse of the headless backend), and drawn in software as one of the
// cursor shapes (graphics/cursor.h). The cursor is in the back buffer only between
// MouseUpdate(1) and MouseUpdate(-1), so widgets never see it in their pixels.
#pragma once
#include <cstdint>

#include "graphics/primitives.h"

constexpr int kCursorAreaSide = 16;  // the area saved under the cursor

struct MouseStateRecord {
  int16_t mouseX, mouseY;    // position at the last reading, screen pixels
  uint16_t mouseButtons;     // bit 0 left, bit 1 right; the middle button is ignored
  int16_t prevMouseX, prevMouseY;
  uint16_t prevMouseButtons;
  uint8_t cursorShape;       // index into cursorShapes of the shape to draw
  ImageBlock* cursorUnder;   // what the drawn cursor covers, null when none is drawn
  int16_t underX, underY;    // where cursorUnder was taken, to put it back there
  int16_t wheel;             // wheel notches for the next input passes (+ up); the widget using them clears it
};
extern MouseStateRecord MouseState;  // zero at program start

// Requires a graphics mode: the position goes to the screen's centre, the buttons
// and the shape to 0, and the mouse is confined to the screen.
void MouseInit();
void MouseSetPosition(int x, int y);
void MouseSetRange(int left, int top, int right, int bottom);
// Reads the mouse, then mode 1 shows the cursor, -1 takes it off, and 0 moves it
// when the mouse has moved. The reading of mode -1 (the one the next frame's
// input sees) also takes the wheel's notches.
void MouseUpdate(int mode);
