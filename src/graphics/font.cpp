// Loading the font file and drawing text with it through the clipped primitives.
#include "graphics/font.h"

#include <cstddef>
#include <cstdlib>

#include "graphics/built_in_font.h"
#include "graphics/primitives.h"
#include "platform/files.h"

// Fills the global Font from a file or from the built-in bytes through one reader, then draws and
// measures text with it. LoadFont and LoadBuiltInFont only choose the source; ReadFont empties
// Font before reading, so the old font is gone even if the new one turns out short. While
// Font.height is 0, DrawText draws nothing.
FontRecord Font;

namespace {

// Font bytes being read, from a file or from memory.
struct FontBytes {
  int handle = -1;                       // a file, or
  const uint8_t* memory = nullptr;       // these bytes
  size_t size = 0, position = 0;
  bool Read(uint8_t* out, int count) {
    // A read that returns fewer bytes than asked counts as failed.
    if (handle != -1) return FileRead(handle, out, count) == count;
    // Position never passes size, so the subtraction cannot wrap, and nothing is copied unless all
    // the bytes are there.
    if (count < 0 || size - position < static_cast<size_t>(count)) return false;
    for (int i = 0; i < count; ++i) out[i] = memory[position + i];
    position += static_cast<size_t>(count);
    return true;
  }
};

enum class GlyphRead { Done, EndOfFile, NoMemory };

// Reads one glyph's bitmap. A glyph cut short by the end of the file is dropped.
GlyphRead ReadGlyph(FontBytes* in, int code, int width) {
  int bytes = Font.height * GlyphRowBytes(width);
  uint8_t* bits = static_cast<uint8_t*>(std::malloc(bytes));
  if (bits == nullptr) return GlyphRead::NoMemory;
  if (!in->Read(bits, bytes)) {
    std::free(bits);
    return GlyphRead::EndOfFile;
  }
  // Font takes over the bitmap only once it is complete, so a code has either its full bitmap or
  // none.
  Font.glyphWidth[code] = static_cast<uint8_t>(width);
  Font.glyphBits[code] = bits;
  return GlyphRead::Done;
}

void ReadFont(FontBytes* in) {
  ReleaseFont();
  uint8_t height = 0;
  if (!in->Read(&height, 1)) return;
  Font.height = height;
  // After the height come up to 256 entries in code order, each a width byte followed by its
  // bitmap.
  for (int code = 0; code < 256 && height > 0; ++code) {
    uint8_t width = 0;
    if (!in->Read(&width, 1)) break;
    // A width of 0 has no bitmap bytes after it; the code keeps its null bitmap.
    if (width == 0) continue;
    GlyphRead result = ReadGlyph(in, code, width);
    if (result == GlyphRead::EndOfFile) break;  // keep the glyphs read completely
    if (result == GlyphRead::NoMemory) {        // the rest would be read out of step
      ReleaseFont();
      break;
    }
  }
}

bool InkAt(const uint8_t* bits, int rowBytes, int row, int column) {
  // The highest bit is the leftmost pixel. With 2 bytes a row, row 3 and column 10 lie in byte 7,
  // shifted right by 5.
  return (bits[row * rowBytes + column / 8] >> (7 - column % 8)) & 1;
}

}  // namespace

void ReleaseFont() {
  for (int code = 0; code < 256; ++code) {
    // Freeing null does nothing, so missing glyphs need no test, and the null stored next makes a
    // repeated release harmless.
    std::free(Font.glyphBits[code]);
    Font.glyphBits[code] = nullptr;
    Font.glyphWidth[code] = 0;
  }
  Font.height = 0;
}

int LoadFont(const char* path) {
  int handle = FileOpen(path);
  // A file that cannot be opened leaves the present font in place.
  if (handle == -1) return -1;
  FontBytes in;
  in.handle = handle;
  ReadFont(&in);
  // Only the close is reported: a file cut short shows in Font, not in this result.
  return FileClose(handle);
}

void LoadBuiltInFont() {
  FontBytes in;
  in.memory = kBuiltInFont;
  in.size = kBuiltInFontSize;
  ReadFont(&in);
}

void DrawText(int x, int y, const char* text, uint32_t colour, int spacing, int scaleX,
              int scaleY) {
  if (text == nullptr || Font.height == 0 || scaleX <= 0 || scaleY <= 0) return;
  int pen = 0;
  // Read as unsigned bytes, so codes from 128 up index the glyph tables correctly.
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c) {
    int width = Font.glyphWidth[*c];
    const uint8_t* bits = Font.glyphBits[*c];
    if (bits != nullptr) {
      // Each ink pixel becomes a rectangle of scaleX by scaleY. With x 100, scaleX 2, pen 8 and
      // column 3 it covers 122 to 123 across.
      int rowBytes = GlyphRowBytes(width);
      for (int row = 0; row < Font.height; ++row)
        for (int column = 0; column < width; ++column)
          if (InkAt(bits, rowBytes, row, column))
            FillRect(x + scaleX * (pen + column), y + scaleY * row,
                     x + scaleX * (pen + column + 1) - 1, y + scaleY * (row + 1) - 1, colour);
    }
    // The pen counts unscaled font pixels. A code without a glyph has width 0 but still moves it
    // by spacing.
    pen += width + spacing;
  }
}

int TextWidth(const char* text, int spacing, int scaleX) {
  if (text == nullptr) return 0;
  int pen = 0;
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c)
    pen += Font.glyphWidth[*c] + spacing;
  // Spacing after the last character is included: two glyphs 8 wide with spacing 1 and scaleX 2
  // give 36.
  return pen * scaleX;
}
