#include "input/mouse.h"

#include <cstring>
#include <string>
#include <vector>

#include "graphics/cursor.h"
#include "graphics/graphics_fixture.h"
#include "graphics/video.h"
#include "platform/display.h"
#include "support/run_program.h"

namespace {

// A cursor file with one shape: offsets -8, -8, 16 x 16, white with a grey
// (transparent) left column and a red pixel at the hot spot (8, 8).
std::string CrossCursor() {
  std::string out(1, '\x01');
  out += std::string("\xF8\xF8\x10\x10", 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int r = 255, g = 255, b = 255;
      if (x == 0) r = g = b = 127;
      if (x == 8 && y == 8) g = b = 0;
      out += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    }
  return out;
}

class MouseTest : public HeadlessGraphics, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open(GetParam());
    dir.Write("m.cur", CrossCursor());
    ASSERT_EQ(LoadCursorFile(dir.File("m.cur").c_str()), 0);
    MouseInit();
    PaintBackground();
  }
  void TearDown() override {
    FreeImage(MouseState.cursorUnder);
    MouseState = {};
    ReleaseCursorShapes();
    HeadlessGraphics::TearDown();
  }
  // A background in which every pixel differs from its neighbours.
  static void PaintBackground() {
    for (int y = 0; y < ScreenHeight(); ++y)
      for (int x = 0; x < ScreenWidth(); ++x)
        PutPixel(x, y, PackColor(x * 7, y * 5, (x + y) * 3));
  }
  static std::vector<uint8_t> BackBuffer() {
    size_t bytes = static_cast<size_t>(VideoState.modeInfo.bytesPerScanLine) * ScreenHeight();
    return std::vector<uint8_t>(VideoState.backBuffer, VideoState.backBuffer + bytes);
  }
  ScratchDir dir;
};

TEST_P(MouseTest, InitCentresTheMouseAndConfinesItToTheScreen) {
  EXPECT_EQ(MouseState.mouseX, ScreenWidth() / 2);
  EXPECT_EQ(MouseState.mouseY, ScreenHeight() / 2);
  EXPECT_EQ(MouseState.mouseButtons, 0);
  EXPECT_EQ(MouseState.cursorShape, 0);
  int x = 0, y = 0, buttons = 0;
  DisplayMouse(&x, &y, &buttons);
  EXPECT_EQ(x, ScreenWidth() / 2);
  EXPECT_EQ(y, ScreenHeight() / 2);
  DisplayScriptMouse(5000, -20, 0);
  MouseUpdate(-1);
  EXPECT_EQ(MouseState.mouseX, ScreenWidth() - 1);
  EXPECT_EQ(MouseState.mouseY, 0);
  EXPECT_EQ(MouseState.prevMouseX, ScreenWidth() / 2);
  EXPECT_EQ(MouseState.prevMouseY, ScreenHeight() / 2);
}

TEST_P(MouseTest, ButtonsKeepLeftAndRightAndIgnoreTheMiddle) {
  const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 1}, {7, 3}, {0, 0}};
  for (const auto& c : cases) {
    DisplayScriptMouse(10, 10, c[0]);
    MouseUpdate(-1);
    EXPECT_EQ(MouseState.mouseButtons, c[1]) << "driver bits " << c[0];
  }
  EXPECT_EQ(MouseState.prevMouseButtons, 3);
}

TEST_P(MouseTest, CursorIsDrawnKeyedAndTakenOffExactly) {
  std::vector<uint8_t> before = BackBuffer();
  DisplayScriptMouse(100, 50, 0);
  MouseUpdate(1);
  ASSERT_NE(MouseState.cursorUnder, nullptr);
  EXPECT_EQ(GetPixel(100, 50), PackColor(255, 0, 0));         // the hot spot
  EXPECT_EQ(GetPixel(93, 42), PackColor(255, 255, 255));      // picture's second column
  EXPECT_EQ(GetPixel(92, 45), PackColor(92 * 7, 45 * 5, 137 * 3));  // grey is transparent
  EXPECT_EQ(GetPixel(108, 50), PackColor(108 * 7, 50 * 5, 158 * 3));  // right of the picture
  PresentFrame();  // the presented frame shows the cursor
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  EXPECT_GE(frame[50 * width + 100] >> 16, 0xC0u);  // red, as the mode can show it
  EXPECT_EQ(frame[50 * width + 100] & 0x00FFFF, 0u);
  MouseUpdate(-1);
  EXPECT_EQ(MouseState.cursorUnder, nullptr);
  EXPECT_EQ(BackBuffer(), before);
}

TEST_P(MouseTest, CursorNearTheTopLeftCornerIsClippedAndRestored) {
  std::vector<uint8_t> before = BackBuffer();
  DisplayScriptMouse(3, 2, 0);
  MouseUpdate(1);
  EXPECT_EQ(GetPixel(3, 2), PackColor(255, 0, 0));
  EXPECT_EQ(GetPixel(0, 0), PackColor(255, 255, 255));
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
  // Also at the bottom-right corner, where the saved area runs off the screen.
  DisplayScriptMouse(ScreenWidth() - 1, ScreenHeight() - 1, 0);
  MouseUpdate(1);
  EXPECT_EQ(GetPixel(ScreenWidth() - 1, ScreenHeight() - 1), PackColor(255, 0, 0));
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
}

TEST_P(MouseTest, AFrameWithoutMovementStillShowsTheCursor) {
  DisplayScriptMouse(200, 100, 0);
  MouseUpdate(1);
  MouseUpdate(-1);
  std::vector<uint8_t> clean = BackBuffer();
  MouseUpdate(1);  // the mouse did not move
  EXPECT_EQ(GetPixel(200, 100), PackColor(255, 0, 0));
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), clean);
}

TEST_P(MouseTest, ModeZeroMovesTheCursorOnlyWhenTheMouseMoved) {
  std::vector<uint8_t> before = BackBuffer();
  DisplayScriptMouse(200, 100, 0);
  MouseUpdate(1);
  ImageBlock* saved = MouseState.cursorUnder;
  std::vector<uint8_t> shown = BackBuffer();
  MouseUpdate(0);  // no movement: nothing changes
  EXPECT_EQ(MouseState.cursorUnder, saved);
  EXPECT_EQ(BackBuffer(), shown);
  DisplayScriptMouse(300, 150, 0);
  MouseUpdate(0);
  EXPECT_EQ(GetPixel(300, 150), PackColor(255, 0, 0));
  EXPECT_EQ(GetPixel(200, 100), PackColor(200 * 7, 100 * 5, 300 * 3));
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
}

TEST_P(MouseTest, AShapeIndexWithoutAShapeDrawsNoCursor) {
  std::vector<uint8_t> before = BackBuffer();
  MouseState.cursorShape = 3;
  DisplayScriptMouse(200, 100, 0);
  MouseUpdate(1);
  EXPECT_EQ(MouseState.cursorUnder, nullptr);
  EXPECT_EQ(BackBuffer(), before);
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
}

// The saved area goes back where it was taken, even when the shape changes or a
// second show comes without a take-off between.
TEST_P(MouseTest, ShapeChangesAndRepeatedShowsLeaveNoTrace) {
  std::vector<uint8_t> before = BackBuffer();
  DisplayScriptMouse(200, 100, 0);
  MouseUpdate(1);
  MouseState.cursorShape = 5;
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
  MouseState.cursorShape = 0;
  MouseUpdate(1);
  DisplayScriptMouse(220, 120, 0);
  MouseUpdate(1);
  EXPECT_EQ(GetPixel(220, 120), PackColor(255, 0, 0));
  EXPECT_EQ(GetPixel(200, 100), PackColor(200 * 7, 100 * 5, 300 * 3));
  MouseUpdate(-1);
  EXPECT_EQ(BackBuffer(), before);
}

INSTANTIATE_TEST_SUITE_P(BothModes, MouseTest, ::testing::Values(kModeEditor, kModeConsole));

}  // namespace

namespace {

// Shapes loaded before a mode with another pixel size (start-up loads them with no
// mode set) are not drawn until they are loaded again.
using MousePixelSizeTest = HeadlessGraphics;

TEST_F(MousePixelSizeTest, ShapesOfAnotherPixelSizeAreNotDrawn) {
  ScratchDir dir;
  dir.Write("m.cur", CrossCursor());
  Open(kModeConsole);
  ASSERT_EQ(LoadCursorFile(dir.File("m.cur").c_str()), 0);
  Open(kModeEditor);
  MouseInit();
  EXPECT_EQ(CursorShapeAt(0), nullptr);
  MouseUpdate(1);
  EXPECT_EQ(MouseState.cursorUnder, nullptr);
  MouseUpdate(-1);
  ASSERT_EQ(LoadCursorFile(dir.File("m.cur").c_str()), 0);
  MouseUpdate(1);
  EXPECT_NE(MouseState.cursorUnder, nullptr);
  MouseUpdate(-1);
  ReleaseCursorShapes();
  MouseState = {};
}

}  // namespace
