/*
 * Checks how a text screen of two-byte cells turns into 32-bit pixels. Two tests fill the cells by
 * hand and let RenderTextScreen draw into a local vector; the third goes through TextWrite and
 * TextScreenPresent and reads the display's frame. The glyphs come from the global textFontGlyphs,
 * which the fixture saves, replaces with a nearly blank font and puts back afterwards.
 */
#include "graphics/text_window.h"

#include <cstring>
#include <vector>

#include "graphics/font.h"
#include "graphics/video.h"
#include "graphics_fixture.h"
#include "platform/display.h"
#include "platform/text_screen.h"

namespace {

class TextWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(savedGlyphs, textFontGlyphs, sizeof savedGlyphs);
    // A glyph takes 16 bytes, one per scan line with the leftmost pixel in the top bit, so F0h
    // lights the four left pixels of its row.
    std::memset(textFontGlyphs, 0, sizeof textFontGlyphs);
    // "A": a bar on row 3; everything else blank.
    textFontGlyphs['A' * 16 + 3] = 0xF0;
    std::memset(cells, 0, sizeof cells);
  }
  void TearDown() override { std::memcpy(textFontGlyphs, savedGlyphs, sizeof savedGlyphs); }
  uint8_t savedGlyphs[256 * 16];
  uint8_t cells[kTextScreenBytes];
};

TEST_F(TextWindowTest, CellsAreDrawnWithTheirColoursAndTheCursor) {
  // Row 1, column 2 is cell 82: the character sits at byte 164, its colours at byte 165.
  cells[(1 * 80 + 2) * 2] = 'A';
  cells[(1 * 80 + 2) * 2 + 1] = 0x1E;  // yellow on blue
  std::vector<uint32_t> pixels(kTextWindowWidth * kTextWindowHeight);
  TextCursorShape(14, 15);
  RenderTextScreen(cells, 2, 1, true, pixels.data());
  auto at = [&](int x, int y) { return pixels[y * kTextWindowWidth + x]; };
  // The cell's corner is pixel (2 * 8, 1 * 16) = (16, 16). The bar covers x 16 to 19, so x = 20 is
  // the first paper pixel.
  EXPECT_EQ(at(16, 16 + 3), 0xFFFF55u) << "ink of row 3";
  EXPECT_EQ(at(20, 16 + 3), 0x0000AAu) << "paper right of the bar";
  EXPECT_EQ(at(16, 16 + 4), 0x0000AAu);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(23, 16 + 14), 0xFFFF55u) << "the cursor underlines in the cell's ink";
  EXPECT_EQ(at(23, 16 + 13), 0x0000AAu);
  // The cursor covers the scan lines its shape names: 12 to 14 is the editors' shape.
  TextCursorShape(12, 14);
  RenderTextScreen(cells, 2, 1, true, pixels.data());
  EXPECT_EQ(at(23, 16 + 11), 0x0000AAu);
  EXPECT_EQ(at(23, 16 + 12), 0xFFFF55u);
  EXPECT_EQ(at(23, 16 + 14), 0xFFFF55u);
  EXPECT_EQ(at(23, 16 + 15), 0x0000AAu);
}

TEST_F(TextWindowTest, GraphicsFontServesWhenNoTextFontIsLoaded) {
  // Clears the bar SetUp gave to A too, so that the text font holds no glyph at all.
  std::memset(textFontGlyphs, 0, sizeof textFontGlyphs);
  ReleaseFont();  // a font an earlier test loaded would lose its glyph B here
  uint8_t* bits = static_cast<uint8_t*>(std::calloc(16, 1));
  bits[0] = 0x80;
  Font.height = 16;
  Font.glyphWidth[uint8_t{'B'}] = 8;
  Font.glyphBits[uint8_t{'B'}] = bits;
  cells[0] = 'B';
  cells[1] = 0x07;
  std::vector<uint32_t> pixels(kTextWindowWidth * kTextWindowHeight);
  RenderTextScreen(cells, 0, 0, false, pixels.data());
  EXPECT_EQ(pixels[0], 0xAAAAAAu);
  EXPECT_EQ(pixels[1], 0u);
  ReleaseFont();
}

TEST_F(TextWindowTest, KeptWindowShowsTheTextScreenAfterGraphicsClose) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  ASSERT_EQ(InitGraphics(kModeEditor), 0);
  // The hold must be in place before CloseGraphics, since the rest of the test needs the display
  // still open.
  DisplayHoldWindow(true);
  CloseGraphics();
  ASSERT_TRUE(DisplayIsOpen());
  TextWrite(0, 0, "A", 1, 0x0F);
  TextScreenPresent();
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(width, kTextWindowWidth);
  EXPECT_EQ(height, kTextWindowHeight);
  EXPECT_EQ(frame[3 * kTextWindowWidth], 0xFFFFFFu);
  // Undoes the shared state for later tests: the hold, the display, the presenter and the A left
  // on the text screen.
  DisplayHoldWindow(false);
  DisplayClose();
  SetTextScreenPresenter(nullptr);
  EXPECT_FALSE(DisplayIsOpen());
  TextWrite(0, 0, " ", 1, 0);
}

}  // namespace
