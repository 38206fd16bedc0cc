// The toolkit's 3-D look, drawn with the primitives in view coordinates: raised
// and sunken boxes, window frames with their gradient title bar, grooves and
// etched boxes. Every class draws its frames through these.
#pragma once
#include <cstdint>

constexpr int32_t kNoFill = -1;  // a fill colour of -1 fills nothing

// Fills the rectangle with fill and draws the text at (textX, textY) in textColour
// (without a fill no text is drawn), then the edges: bevel 0 raised (top and
// left white, bottom and right black), 1 sunken (the other way), other values none.
void DrawBevelBox(int left, int top, int right, int bottom, int textX, int textY,
                  const char* text, uint32_t textColour, int32_t fill, int bevel);
// The window frame: four-pixel grey border with white and black edges and grip
// notches; kind 1 adds the title bar, blue in the active look, grey otherwise,
// and the title in white.
void DrawWindowFrame(int left, int top, int right, int bottom, const char* title, int32_t fill,
                     int kind, int activeLook);
// Two-pixel grooves of length pixels: shadow grey above (left of) white.
void DrawGrooveH(int x, int y, int length);
void DrawGrooveV(int x, int y, int length);
// A grey-and-white outline with the text centred in black.
void DrawEtchedBox(int left, int top, int right, int bottom, const char* text);
// A label: the text centred in black as in an etched box, without the outline,
// so that it does not look like a button.
void DrawLabel(int left, int top, int right, int bottom, const char* text);
// The keyboard focus: a dotted black rectangle, every other pixel.
void DrawFocusMark(int left, int top, int right, int bottom);
// Where text of len characters is centred between two edges: 8 pixels a
// character across, 15 pixels high.
int CentredTextX(int left, int right, int len);
int CentredTextY(int top, int bottom);
