/*
 * Builds small font files byte by byte, loads them with LoadFont and checks the Font table, the
 * pixels DrawText leaves and the problem text for damaged input. FontBytes assembles the bytes,
 * TwoGlyphFont makes the usual fixture with it, and FontTest writes them to a scratch file for
 * loading. Font is shared state that outlives a load, so a refused file is checked against the
 * glyphs loaded before it, and each test releases it at the end.
 */
#include "graphics/font.h"

#include <string>

#include "graphics/video.h"
#include "graphics_fixture.h"
#include "support/run_program.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// A font file: height, then for each code a width byte and its rows.
struct FontBytes {
  std::string bytes;
  explicit FontBytes(int height) : bytes(1, static_cast<char>(height)) {}
  // Does not check the rows: the caller passes height times the width rounded up to whole bytes,
  // so 12 pixels by 2 rows need 4 bytes.
  FontBytes& Glyph(int width, const std::string& rows) {
    bytes += static_cast<char>(width);
    bytes += rows;
    return *this;
  }
  // A glyph of width 0 is its width byte alone, with no rows after it.
  FontBytes& Empty(int count) {
    bytes += std::string(count, '\0');
    return *this;
  }
};

class FontTest : public HeadlessGraphics {
 protected:
  void SetUp() override { Open(kModeEditor); }
  void TearDown() override {
    // Without this the next test in the same process could start with a font, and
    // MissingFileLeavesTheFontAsItWas relies on having none.
    ReleaseFont();
    HeadlessGraphics::TearDown();
  }
  int Load(const std::string& bytes) {
    dir.Write("test.fnt", bytes);
    return LoadFont(dir.File("test.fnt").c_str());
  }
  ScratchDir dir;
};

// Codes 0-64 empty, "A" (65) a 12-pixel glyph of two rows, "B" 1 pixel wide.
std::string TwoGlyphFont() {
  FontBytes font(2);
  font.Empty(65);
  font.Glyph(12, std::string("\x80\x90", 2) + std::string("\x01\xA0", 2));
  // The explicit length keeps the zero byte of the second row, which would otherwise end the
  // string.
  font.Glyph(1, std::string("\x80\x00", 2));
  // Codes 67 to 255 bring the file to 256 glyphs: 1 + 65 + 5 + 3 + 189 = 263 bytes.
  font.Empty(256 - 67);
  return font.bytes;
}

TEST_F(FontTest, WideGlyphTakesColumnsEightOnFromTheSecondByte) {
  ASSERT_EQ(Load(TwoGlyphFont()), 0);
  EXPECT_EQ(Font.height, 2);
  EXPECT_EQ(Font.glyphWidth[uint8_t{'A'}], 12);
  EXPECT_EQ(Font.glyphWidth[uint8_t{'B'}], 1);
  EXPECT_EQ(Font.glyphBits[uint8_t{'C'}], nullptr);
  DrawText(10, 20, "A", 1, 0, 1, 1);
  // Row 0: 80 90 -> column 0 and column 8 (bit 7 of byte 2) and column 11 (bit 4).
  // Row 1: 01 A0 -> column 7, column 8, column 10.
  EXPECT_EQ(InkedPixels(40, 40),
            (Pixels{{10, 20}, {18, 20}, {21, 20}, {17, 21}, {18, 21}, {20, 21}}));
}

TEST_F(FontTest, SpacingScaleAndZeroWidthGlyphs) {
  ASSERT_EQ(Load(TwoGlyphFont()), 0);
  // "B" at pen 0, "C" (width 0) moves by the spacing only, "B" at (1 + 2 + 0 + 2) * 2.
  DrawText(0, 0, "BCB", 1, 2, 2, 3);
  Pixels expected;
  for (int x : {0, 10})
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 3; ++dy) expected.insert({x + dx, dy});
  EXPECT_EQ(InkedPixels(40, 40), expected);
  // Spacing counts after the last glyph too, and is scaled: (1 + 2 + 0 + 2 + 1 + 2) * 2 = 16.
  EXPECT_EQ(TextWidth("BCB", 2, 2), 16);
}

TEST_F(FontTest, TextIsCutAtTheClipEdgePixelByPixel) {
  ASSERT_EQ(Load(TwoGlyphFont()), 0);
  // The right edge is inclusive: with the pen at 10, column 7 lands on 17 and stays, while columns
  // 8, 10 and 11 are cut.
  SetClip(0, 0, 17, 599);
  DrawText(10, 20, "A", 1, 0, 1, 1);
  // Widened before the read, so that a pixel written beyond 17 would be counted.
  SetClip(0, 0, 799, 599);
  EXPECT_EQ(InkedPixels(40, 40), (Pixels{{10, 20}, {17, 21}}));
}

TEST_F(FontTest, MissingFileLeavesTheFontAsItWas) {
  EXPECT_EQ(LoadFont(dir.File("none.fnt").c_str()), -1);
  DrawText(0, 0, "AB", 1, 0, 1, 1);
  EXPECT_TRUE(InkedPixels(40, 40).empty()) << "no font yet: nothing is drawn";
  ASSERT_EQ(Load(TwoGlyphFont()), 0);
  EXPECT_EQ(LoadFont(dir.File("none.fnt").c_str()), -1);
  EXPECT_EQ(Font.glyphWidth[uint8_t{'A'}], 12);
}

// A damaged file is taken not at all: the font loaded before stays, and the
// problem names the damage.
TEST_F(FontTest, DamagedFilesAreRefusedWhole) {
  const std::string good = TwoGlyphFont();
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  // The cuts are sums of the parts kept: 1 + 65 + 1 + 3 = 70 stops one byte short of A's four, and
  // 74 ends cleanly after B, so the code missing is 67. A width of 255 takes 32 bytes a row, 512
  // for 16 rows, more than the 299 left after the first width byte.
  const Case cases[] = {
      {"empty file", "", "is empty"},
      {"height only", good.substr(0, 1), "is cut short: its 1 bytes end in the glyph of code 0 of 256"},
      {"height 0", std::string(1, '\0') + good.substr(1), "gives its glyphs a height of 0"},
      {"cut inside A's bitmap", good.substr(0, 1 + 65 + 1 + 3),
       "is cut short: its 70 bytes end in the glyph of code 65 of 256"},
      {"cut after B", good.substr(0, 1 + 65 + 5 + 3), "is cut short: its 74 bytes end in the glyph of code 67 of 256"},
      {"widths of 255 to the end", std::string(1, '\x10') + std::string(300, '\xFF'),
       "is cut short: its 301 bytes end in the glyph of code 0 of 256"},
      {"a byte after the last glyph", good + "x", "has 1 bytes after its 256 glyphs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloaded for each case, so the checks below compare with a known font whatever the case
    // before did.
    ASSERT_EQ(Load(good), 0);
    std::string problem;
    dir.Write("bad.fnt", c.bytes);
    EXPECT_EQ(LoadFont(dir.File("bad.fnt").c_str(), &problem), -1);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(Font.height, 2);
    EXPECT_EQ(Font.glyphWidth[uint8_t{'A'}], 12);
    EXPECT_EQ(Font.glyphWidth[uint8_t{'B'}], 1);
  }
  std::string problem;
  EXPECT_EQ(LoadFont(dir.File("none.fnt").c_str(), &problem), -1);
  EXPECT_EQ(problem, "cannot be read");
  EXPECT_EQ(Load(good), 0);
  EXPECT_FALSE(FontFitsCells(8, 16)) << "2 rows, a glyph 12 wide";
}

TEST_F(FontTest, ShippedFontHasEveryCp866Glyph) {
  const std::string path = std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt";
  ASSERT_EQ(LoadFont(path.c_str()), 0) << path;
  EXPECT_EQ(Font.height, 16);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(Font.glyphWidth[code], 8) << code;
  // Latin, Cyrillic (8Eh, the letter O) and pseudo-graphics (DBh, the full block) all have ink.
  for (int code : {int('A'), 0x8E, 0xC4, 0xDB}) {
    int ink = 0;
    // At 8 pixels wide a row is one byte, so this counts the rows that have any ink.
    for (int row = 0; row < 16; ++row) ink += Font.glyphBits[code][row] != 0;
    EXPECT_GT(ink, 0) << code;
  }
  // The first and last rows are both solid, so blocks stacked in adjacent cells join without a
  // gap.
  EXPECT_EQ(Font.glyphBits[0xDB][0], 0xFF);
  EXPECT_EQ(Font.glyphBits[0xDB][15], 0xFF);
  EXPECT_EQ(Font.glyphBits[uint8_t{' '}][8], 0x00);
  EXPECT_TRUE(FontFitsCells(8, 16));
}

}  // namespace
