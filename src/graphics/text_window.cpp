// Drawing the text screen into the window with the font's 8 x 16 glyphs.
#include "graphics/text_window.h"

#include "graphics/font.h"
#include "graphics/video.h"
#include "platform/display.h"
#include "platform/text_screen.h"

namespace {

uint32_t Rgb(int colour) {
  // The mask keeps the index within 16 colours.
  const uint8_t* c = textColorRgb[colour & 15];
  return (static_cast<uint32_t>(c[0]) << 16) | (c[1] << 8) | c[2];
}

// A glyph table of nothing but zeros counts as no font loaded. The scan may cover the whole table,
// so RenderTextScreen asks once per frame.
bool TextFontLoaded() {
  for (uint8_t byte : textFontGlyphs)
    if (byte != 0) return true;
  return false;
}

// Row r of the glyph for code: the text-screen font when one was loaded, else the
// first 8 columns of the graphics font.
uint8_t GlyphRow(uint8_t code, int row, bool textFont) {
  // Sixteen bytes per glyph: row 3 of code 65 is byte 1043.
  if (textFont) return textFontGlyphs[code * 16 + row];
  // Codes without a glyph and rows below a short font come out as paper.
  if (Font.glyphBits[code] == nullptr || row >= Font.height) return 0;
  // Only the first byte of a row is used. A glyph 12 pixels wide has 2 bytes per row, so row 3 is
  // read at index 6.
  return Font.glyphBits[code][row * GlyphRowBytes(Font.glyphWidth[code])];
}

}  // namespace

void RenderTextScreen(const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible,
                      uint32_t* pixels) {
  bool textFont = TextFontLoaded();
  TextCursorState shape = TextCursor();
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      uint8_t code = cells[(row * kTextColumns + column) * 2];
      uint8_t attribute = cells[(row * kTextColumns + column) * 2 + 1];
      // Bit 7 of the attribute is ignored: 0x9E gives ink 14 on paper 1.
      uint32_t ink = Rgb(attribute & 15), paper = Rgb((attribute >> 4) & 7);
      bool cursorHere = cursorVisible && column == cursorColumn && row == cursorRow;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = GlyphRow(code, y, textFont);
        // The cursor replaces these glyph rows with solid ink; both ends of the range are
        // included.
        if (cursorHere && y >= shape.firstLine && y <= shape.lastLine) bits = 0xFF;
        uint32_t* line = pixels + (row * 16 + y) * kTextWindowWidth + column * 8;
        for (int x = 0; x < 8; ++x) line[x] = (bits >> (7 - x)) & 1 ? ink : paper;
      }
    }
}

void WindowTextPresenter(const uint8_t* cells, int cursorColumn, int cursorRow,
                         bool cursorVisible) {
  if (cells == nullptr || !DisplayIsOpen() || VideoState.backBuffer != nullptr) return;
  // About a megabyte, kept off the stack. Calls share it, so they must not overlap.
  static uint32_t pixels[kTextWindowWidth * kTextWindowHeight];
  RenderTextScreen(cells, cursorColumn, cursorRow, cursorVisible, pixels);
  if (DisplayOpen(kTextWindowWidth, kTextWindowHeight) != 0) return;
  DisplayShowFrame(reinterpret_cast<const uint8_t*>(pixels), kTextWindowWidth,
                   kTextWindowHeight, kTextWindowWidth * 4, 32, nullptr);
}
