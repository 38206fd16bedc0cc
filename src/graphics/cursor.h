// The mouse cursor shapes of the cursor file: a count N (0-255), then N shapes,
// each a signed x and y offset of the picture from the hot spot, a width and a
// height (at most kMaxCursorSide), and the rows from the top as red, green, blue
// bytes. The widget toolkit selects a shape by index (MouseState.cursorShape):
// 0 arrow, 1 text cursor, 2 up-down, 3 left-right, 4 diagonal along top-left /
// bottom-right, 5 diagonal along top-right / bottom-left. Pixels of the grey
// (127, 127, 127) are transparent when a shape is drawn.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/primitives.h"

constexpr int kMaxCursorSide = 16;  // the mouse saves a 16 x 16 area under the cursor

struct CursorShape {
  int8_t xOffset;  // the picture's top-left corner relative to the hot spot
  int8_t yOffset;
  ImageBlock* image;  // in the pixel format of the mode current at loading
  int16_t pixelShift;  // VideoState.pixelShift of that mode
};

extern CursorShape** cursorShapes;
extern int cursorShapeCount;

// Releases the shapes loaded before, then loads the file's shapes converted with
// PackColor of the current mode; the result of closing the file. A file is taken
// whole or not at all: -1 when it cannot be opened, is empty, or has a shape that
// is cut short or larger than 16 x 16; no shape is loaded then, and *problem
// (when given) says why, as words that follow the file's name.
int LoadCursorFile(const char* path, std::string* problem = nullptr);
// Releases every shape; the set is empty afterwards.
void ReleaseCursorShapes();
// The shape of that index, or null when the file held none there or when it was
// loaded for another pixel size than the current mode's (drawing it would read
// past its pixels).
const CursorShape* CursorShapeAt(int index);
