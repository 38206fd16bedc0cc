// The frame-drawing operations shared by every widget class.
#include "widgets/frame_drawing.h"

#include <cstring>
#include <initializer_list>

#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "widgets/widget.h"

namespace {

// A span of length pixels from x, both ends counted: a row from left to right inclusive therefore
// needs right - left + 1.
void Row(int x, int y, int length, uint32_t colour) { FillSpan(x, y, length, colour); }
void Column(int x, int y, int length, uint32_t colour) { VLine(x, y, length, colour); }

void DrawText1(int x, int y, const char* text, uint32_t colour) {
  DrawText(x, y, text, colour, 0, 1, 1);
}

// Columns from left + 4 while x < right - 4, from 100 up by 152 over the width;
// a frame 10 pixels wide or less has no width to spread over and keeps 100.
void DrawTitleGradient(int left, int top, int right, int activeLook) {
  // For a frame 162 wide the step is 152 / 152 = 1, so the 154 columns run from 100 to 253.
  int w = right - left;
  double step = w > 10 ? 152.0 / (w - 10.0) : 0.0;
  double value = 100.0;
  for (int x = left + 4; x < right - 4; ++x) {
    int c = static_cast<int>(value) % 256;
    uint32_t colour = activeLook == 1 ? PackColor(0, 0, c) : PackColor(c, c, c);
    DrawLine(x, top + 4, x, top + 18, colour);
    value += step;
  }
}

// Each notch is a black line with a white one below it or to its right, on all four sides. The
// notches cross the border's edge lines, so they must be drawn after those.
void DrawGripNotches(int left, int top, int right, int bottom) {
  uint32_t black = 0, white = White();
  for (int x : {left, right - 3}) {
    Row(x, top + 14, 3, black);
    Row(x, bottom - 15, 3, black);
    Row(x, top + 15, 3, white);
    Row(x, bottom - 14, 3, white);
  }
  for (int y : {top, bottom - 3}) {
    Column(left + 14, y, 3, black);
    Column(right - 15, y, 3, black);
    Column(left + 15, y, 3, white);
    Column(right - 14, y, 3, white);
  }
}

}  // namespace

void DrawBevelBox(int left, int top, int right, int bottom, int textX, int textY,
                  const char* text, uint32_t textColour, int32_t fill, int bevel) {
  if (fill != kNoFill) {
    FillRect(left, top, right, bottom, static_cast<uint32_t>(fill));
    if (text != nullptr) DrawText1(textX, textY, text, textColour);
  }
  // Any other bevel ends here, with the fill and text already drawn.
  if (bevel != 0 && bevel != 1) return;
  uint32_t lit = bevel == 0 ? White() : 0, dark = bevel == 0 ? 0 : White();
  DrawLine(left, top, right, top, lit);
  DrawLine(left, top, left, bottom, lit);
  // Drawn after the lit edges, so the top right and bottom left corners, which both pairs share,
  // end up dark.
  DrawLine(left, bottom, right, bottom, dark);
  DrawLine(right, top, right, bottom, dark);
}

void DrawWindowFrame(int left, int top, int right, int bottom, const char* title, int32_t fill,
                     int kind, int activeLook) {
  int w = right - left, h = bottom - top;
  uint32_t black = 0, white = White(), grey = ShadowGrey();
  // The fill covers the whole rectangle, so it has to come before the border.
  if (fill != kNoFill) FillRect(left, top, right, bottom, static_cast<uint32_t>(fill));
  DrawRect(left + 3, top + 3, right - 4, bottom - 4, black);
  FillRect(left, top, left + 3, bottom, grey);
  FillRect(left, top, right, top + 3, grey);
  FillRect(right - 3, top, right, bottom, grey);
  FillRect(left, bottom - 3, right, bottom, grey);
  Row(left, top, w + 1, white);
  Column(left, top, h + 1, white);
  // The inner edges run from left + 3 to right - 3 inclusive, which is w - 5 pixels: 3 to 97 for a
  // frame from 0 to 100.
  Row(left + 3, bottom - 3, w - 5, white);
  Column(right - 3, top + 3, h - 5, white);
  Row(left + 3, top + 3, w - 5, black);
  Column(left + 3, top + 3, h - 5, black);
  Row(left, bottom, w + 1, black);
  Column(right, top, h + 1, black);
  DrawGripNotches(left, top, right, bottom);
  if (kind == 1) {
    DrawLine(left + 4, top + 19, right - 4, top + 19, black);
    DrawTitleGradient(left, top, right, activeLook);
  }
  // Drawn after the gradient, which would otherwise cover it. The title does not depend on kind.
  if (title != nullptr) DrawText1(left + 10, top + 5, title, white);
}

void DrawGrooveH(int x, int y, int length) {
  DrawLine(x, y, x + length - 1, y, ShadowGrey());
  DrawLine(x, y + 1, x + length - 1, y + 1, White());
  // The white end cap overwrites the last grey pixel, closing the groove.
  DrawLine(x + length - 1, y, x + length - 1, y + 1, White());
}

void DrawGrooveV(int x, int y, int length) {
  DrawLine(x, y, x, y + length - 1, ShadowGrey());
  DrawLine(x + 1, y, x + 1, y + length - 1, White());
  DrawLine(x, y + length - 1, x + 1, y + length - 1, White());
}

// For edges 0 and 100 and 5 characters: 59 / 2 + 1 = 30, so the text covers 30 to 69. Text wider
// than the box starts left of it; nothing is clipped here.
int CentredTextX(int left, int right, int len) { return left + (right - left - 8 * len - 1) / 2 + 1; }
int CentredTextY(int top, int bottom) { return top + (bottom - top - 15) / 2 + 1; }

void DrawEtchedBox(int left, int top, int right, int bottom, const char* text) {
  DrawRect(left, top, right, bottom, ShadowGrey());
  // The white outline nests one pixel inside the grey one, so neither overwrites the other.
  DrawRect(left + 1, top + 1, right - 1, bottom - 1, White());
  DrawLabel(left, top, right, bottom, text);
}

void DrawLabel(int left, int top, int right, int bottom, const char* text) {
  if (text == nullptr) return;
  int len = static_cast<int>(std::strlen(text));
  DrawText1(CentredTextX(left, right, len), CentredTextY(top, bottom), text, 0);
}

void DrawFocusMark(int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  // Dots are counted from the left and top edges, so with an odd width or height the two passes
  // need not meet in a dot at the far corners.
  for (int x = left; x <= right; x += 2) {
    PutPixel(x, top, 0);
    PutPixel(x, bottom, 0);
  }
  for (int y = top; y <= bottom; y += 2) {
    PutPixel(left, y, 0);
    PutPixel(right, y, 0);
  }
}
