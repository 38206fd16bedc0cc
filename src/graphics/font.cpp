// Loading the font file and drawing text with it through the clipped primitives.
#include "graphics/font.h"

#include <cstdlib>

#include "graphics/primitives.h"
#include "platform/files.h"

FontRecord Font;

namespace {

enum class GlyphRead { Done, EndOfFile, NoMemory };

// Reads one glyph's bitmap. A glyph cut short by the end of the file is dropped.
GlyphRead ReadGlyph(int handle, int code, int width) {
  int bytes = Font.height * GlyphRowBytes(width);
  uint8_t* bits = static_cast<uint8_t*>(std::malloc(bytes));
  if (bits == nullptr) return GlyphRead::NoMemory;
  if (FileRead(handle, bits, bytes) != bytes) {
    std::free(bits);
    return GlyphRead::EndOfFile;
  }
  Font.glyphWidth[code] = static_cast<uint8_t>(width);
  Font.glyphBits[code] = bits;
  return GlyphRead::Done;
}

bool InkAt(const uint8_t* bits, int rowBytes, int row, int column) {
  return (bits[row * rowBytes + column / 8] >> (7 - column % 8)) & 1;
}

}  // namespace

void ReleaseFont() {
  for (int code = 0; code < 256; ++code) {
    std::free(Font.glyphBits[code]);
    Font.glyphBits[code] = nullptr;
    Font.glyphWidth[code] = 0;
  }
  Font.height = 0;
}

int LoadFont(const char* path) {
  int handle = FileOpen(path);
  if (handle == -1) return -1;
  ReleaseFont();
  uint8_t height = 0;
  if (FileRead(handle, &height, 1) == 1) {
    Font.height = height;
    for (int code = 0; code < 256 && height > 0; ++code) {
      uint8_t width = 0;
      if (FileRead(handle, &width, 1) != 1) break;
      if (width == 0) continue;
      GlyphRead result = ReadGlyph(handle, code, width);
      if (result == GlyphRead::EndOfFile) break;  // keep the glyphs read completely
      if (result == GlyphRead::NoMemory) {        // the rest would be read out of step
        ReleaseFont();
        break;
      }
    }
  }
  return FileClose(handle);
}

void DrawText(int x, int y, const char* text, uint32_t colour, int spacing, int scaleX,
              int scaleY) {
  if (text == nullptr || Font.height == 0 || scaleX <= 0 || scaleY <= 0) return;
  int pen = 0;
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c) {
    int width = Font.glyphWidth[*c];
    const uint8_t* bits = Font.glyphBits[*c];
    if (bits != nullptr) {
      int rowBytes = GlyphRowBytes(width);
      for (int row = 0; row < Font.height; ++row)
        for (int column = 0; column < width; ++column)
          if (InkAt(bits, rowBytes, row, column))
            FillRect(x + scaleX * (pen + column), y + scaleY * row,
                     x + scaleX * (pen + column + 1) - 1, y + scaleY * (row + 1) - 1, colour);
    }
    pen += width + spacing;
  }
}

int TextWidth(const char* text, int spacing, int scaleX) {
  if (text == nullptr) return 0;
  int pen = 0;
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c)
    pen += Font.glyphWidth[*c] + spacing;
  return pen * scaleX;
}
