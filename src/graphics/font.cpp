// Loading the font file and drawing text with it through the clipped primitives.
#include "graphics/font.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/built_in_font.h"
#include "graphics/primitives.h"
#include "platform/files.h"

// Turns font bytes into the one global Font and draws text from it. A file is first read into
// memory, while the built-in font is used where it lies; both go through ReadFont, which fills a
// separate record that TakeFont swaps in only when the whole font was accepted. A failed load
// therefore leaves Font untouched. DrawText and TextWidth advance by the same rule, so a change to
// one must be made in the other.
FontRecord Font;

namespace {

// The largest sound font: the height byte, 256 widths and 256 glyphs of 255 x 255.
constexpr uint64_t kLargestFont = 1 + 256 + 256ull * 255 * 32;

// Reads bytes of a font held in memory; false when fewer are left.
struct FontBytes {
  const uint8_t* memory = nullptr;
  size_t size = 0, position = 0;
  bool Read(uint8_t* out, size_t count) {
    // position never exceeds size, so the subtraction cannot wrap, whereas position + count could.
    if (size - position < count) return false;
    std::memcpy(out, memory + position, count);
    position += count;
    return true;
  }
};

// Works on a half-filled record too, since free accepts null; clearing the pointers makes a second
// release harmless.
void ReleaseGlyphs(FontRecord* font) {
  for (int code = 0; code < 256; ++code) {
    std::free(font->glyphBits[code]);
    font->glyphBits[code] = nullptr;
    font->glyphWidth[code] = 0;
  }
  font->height = 0;
}

// Reads a whole font into *font, or nothing: a font cut short, with a height of
// 0, with bytes after its last glyph, or too large for memory is refused, with
// the reason in *problem.
bool ReadFont(FontBytes* in, FontRecord* font, std::string* problem) {
  *font = {};
  if (!in->Read(&font->height, 1)) {
    *problem = "is empty";
    return false;
  }
  if (font->height == 0) {
    *problem = "gives its glyphs a height of 0";
    return false;
  }
  for (int code = 0; code < 256; ++code) {
    uint8_t width = 0;
    bool whole = in->Read(&width, 1);
    // Width 0 needs its own case because GlyphRowBytes(0) gives 1. With height 16, a width of 9
    // takes 2 bytes per row, 32 in all.
    size_t bytes = width == 0 ? 0 : static_cast<size_t>(font->height) * GlyphRowBytes(width);
    uint8_t* bits = nullptr;
    if (whole && bytes > 0) {
      bits = static_cast<uint8_t*>(std::malloc(bytes));
      if (bits == nullptr) {
        ReleaseGlyphs(font);
        *problem = "cannot be held in memory";
        return false;
      }
      whole = in->Read(bits, bytes);
    }
    if (!whole) {
      // This glyph is not in the record yet, so ReleaseGlyphs would miss its bits.
      std::free(bits);
      ReleaseGlyphs(font);
      *problem = "is cut short: its " + std::to_string(in->size) + " bytes end in the glyph of code " +
                 std::to_string(code) + " of 256";
      return false;
    }
    font->glyphWidth[code] = width;
    font->glyphBits[code] = bits;
  }
  if (in->position != in->size) {
    ReleaseGlyphs(font);
    *problem = "has " + std::to_string(in->size - in->position) + " bytes after its 256 glyphs";
    return false;
  }
  return true;
}

// Puts a font read whole in the place of the loaded one.
void TakeFont(FontRecord* font) {
  ReleaseFont();
  // Copies the pointers, not the bitmaps: Font owns them from here on, and the caller's record
  // must not be released.
  Font = *font;
}

bool InkAt(const uint8_t* bits, int rowBytes, int row, int column) {
  // Column 10, for example, is in byte 1 of its row, shifted right by 5.
  return (bits[row * rowBytes + column / 8] >> (7 - column % 8)) & 1;
}

}  // namespace

void ReleaseFont() { ReleaseGlyphs(&Font); }

int LoadFont(const char* path, std::string* problem) {
  std::string reason;
  std::vector<uint8_t> bytes;
  int handle = FileOpen(path);
  if (handle == -1) reason = "cannot be read";
  uint32_t length = handle == -1 ? 0 : FileLength(handle);
  // Checked before the buffer is sized; the limit of 2089217 bytes also keeps the length within
  // int for FileRead.
  if (handle != -1 && length > kLargestFont) reason = "is too large for a font";
  if (handle != -1 && reason.empty()) {
    bytes.resize(length);
    if (length > 0 && FileRead(handle, bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
      reason = "cannot be read";
  }
  // Parsing needs only the copy in memory, so the file is closed first, whether or not reading
  // succeeded.
  int closed = handle == -1 ? -1 : FileClose(handle);
  FontRecord font;
  FontBytes in{bytes.data(), bytes.size(), 0};
  if (reason.empty() && ReadFont(&in, &font, &reason)) {
    TakeFont(&font);
    if (problem != nullptr) problem->clear();
    return closed;
  }
  if (problem != nullptr) *problem = reason;
  return -1;
}

void LoadBuiltInFont() {
  FontRecord font;
  FontBytes in{kBuiltInFont, kBuiltInFontSize, 0};
  std::string problem;
  if (ReadFont(&in, &font, &problem)) TakeFont(&font);
}

bool FontFitsCells(int width, int height) {
  if (Font.height != height) return false;
  for (int code = 0; code < 256; ++code)
    if (Font.glyphWidth[code] > width) return false;
  return true;
}

void DrawText(int x, int y, const char* text, uint32_t colour, int spacing, int scaleX,
              int scaleY) {
  if (text == nullptr || Font.height == 0 || scaleX <= 0 || scaleY <= 0) return;
  int pen = 0;
  // Read as unsigned bytes so that codes 128 to 255 index the tables instead of turning negative.
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c) {
    int width = Font.glyphWidth[*c];
    const uint8_t* bits = Font.glyphBits[*c];
    if (bits != nullptr) {
      int rowBytes = GlyphRowBytes(width);
      // Each block ends one pixel before the next begins: with scaleX 2, pen 8 and column 3 it
      // spans x + 22 to x + 23.
      for (int row = 0; row < Font.height; ++row)
        for (int column = 0; column < width; ++column)
          if (InkAt(bits, rowBytes, row, column))
            FillRect(x + scaleX * (pen + column), y + scaleY * row,
                     x + scaleX * (pen + column + 1) - 1, y + scaleY * (row + 1) - 1, colour);
    }
    pen += width + spacing;
  }
}

// Spacing after the last character counts too: two glyphs 8 wide with spacing 1 and scaleX 2 give
// 36.
int TextWidth(const char* text, int spacing, int scaleX) {
  if (text == nullptr) return 0;
  int pen = 0;
  for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c != 0; ++c)
    pen += Font.glyphWidth[*c] + spacing;
  return pen * scaleX;
}
