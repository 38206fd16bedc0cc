// The bitmap font all graphics-screen text is drawn with: 256 glyphs in CP866
// order, one shared height, a width per glyph. File: height byte, then for each
// code a width byte and, when the width W is not 0, height * B bitmap bytes with
// B = (W - 1) / 8 + 1, rows from the top, leftmost pixel in bit 7 of a row's first byte.
#pragma once
#include <cstdint>
#include <string>

struct FontRecord {
  uint8_t height;            // 0: no font, nothing is drawn
  uint8_t glyphWidth[256];   // W per code
  uint8_t* glyphBits[256];   // height * B bytes per code, null when W is 0
};
extern FontRecord Font;

// Bytes per glyph row for a width.
inline int GlyphRowBytes(int width) { return (width - 1) / 8 + 1; }

// Reads the file into Font, replacing (and releasing) what was loaded before;
// otherwise the result of closing the file. A file is taken whole or not at all:
// -1 when it cannot be read, is empty, is cut short, gives a height of 0 or holds
// bytes after its 256 glyphs; the font then stays as it was and *problem (when
// given) says why, as words that follow the file's name ("is cut short: ...").
int LoadFont(const char* path, std::string* problem = nullptr);
// Loads the shipped 8 x 16 font that the program carries, replacing what was loaded.
void LoadBuiltInFont();
// True when the loaded font is height rows high and no glyph is wider than width:
// the cells the widget toolkit's geometry counts with.
bool FontFitsCells(int width, int height);
// Releases every glyph; Font becomes empty.
void ReleaseFont();
// Draws the text with its top-left corner at (x, y) in view coordinates, ink
// pixels only, each ink pixel a scaleX x scaleY block; each character advances
// (W + spacing) * scaleX pixels.
void DrawText(int x, int y, const char* text, uint32_t colour, int spacing, int scaleX,
              int scaleY);
// The width DrawText's pen covers for the text: the sum of (W + spacing) * scaleX.
int TextWidth(const char* text, int spacing, int scaleX);
