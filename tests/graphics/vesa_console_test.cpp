// The console on the 640 x 400 graphics screen (Visual VESA), on the headless display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/console_visual.h"
#include "config/config.h"
#include "core/console/console.h"
#include "graphics/font.h"
#include "graphics/video.h"
#include "platform/display.h"

namespace {

TEST(VesaConsoleTest, WritesAreDrawnWithTheFontAndPresented) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  const std::string font = std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt";
  ASSERT_EQ(LoadFont(font.c_str()), 0);
  // Config is shared by the whole test program, so the visual in use is kept and set again at the
  // end.
  int savedVisual = Config.visualMode;
  UseVisual(1);
  ConsoleSetInWindow(false);
  // Starting at the top left cell lets the loop below find the text at pixel (0, 0).
  consoleRow = consoleColumn = 0;
  ConsoleOpen();
  ASSERT_EQ(VideoState.currentMode, kModeConsole);
  ConsoleWrite("Hi\n\r", 14);
  ConsoleWrite("\xC4", 9);  // a pseudo-graphics line on the next row
  ConsoleShowNow();  // lines that come close together are shown together

  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, 640);
  // Each component keeps two bits: 255 becomes palette level 48 of 63, shown as C3h, and 85
  // becomes level 16, shown as 41h.
  const uint32_t yellow = 0xC3C341;  // (255, 255, 85) in the 8-bit palette
  const uint32_t blue = 0x4141C3;    // (85, 85, 255)
  int ink = 0;
  for (int cell = 0; cell < 2; ++cell)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        // The top bit of a glyph row is its leftmost pixel, so x = 0 reads bit 7.
        bool set = (Font.glyphBits[static_cast<uint8_t>("Hi"[cell])][y] >> (7 - x)) & 1;
        uint32_t pixel = frame[y * 640 + cell * 8 + x];
        EXPECT_EQ(pixel, set ? yellow : 0u) << cell << " " << x << "," << y;
        ink += set;
      }
  // Blank glyphs on a black frame would pass every comparison above; the count proves that
  // something was drawn.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(frame[(16 + 7) * 640 + 3], blue) << "the horizontal line of C4h, row 1";
  EXPECT_EQ(frame[(16 + 7) * 640 + 11], 0u) << "nothing after it";

  ConsoleClose();
  EXPECT_EQ(VideoState.backBuffer, nullptr);
  EXPECT_FALSE(DisplayIsOpen());
  UseVisual(savedVisual);
  ReleaseFont();
}

}  // namespace
