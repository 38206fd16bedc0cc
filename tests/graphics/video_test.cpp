/*
 * Checks the state a graphics mode sets up and the path of a pixel from drawing call to shown
 * frame. Drawing goes into VideoState.backBuffer, PresentFrame copies that to the frame buffer and
 * shows it, and DisplayFramePixels gives the result as 32-bit colours. Console mode stores one
 * byte per pixel, an index into a fixed palette, while editor mode stores two bytes as 5-6-5. The
 * current mode number outlives a single test, so tests that check which mode comes back set a
 * known one before opening graphics.
 */
#include "graphics/video.h"

#include "graphics/primitives.h"
#include "graphics_fixture.h"
#include "platform/display.h"
#include "platform/text_screen.h"

namespace {

class VideoTest : public HeadlessGraphics {};

// The expected value is what the mode stores for the colour: a palette index of 0 to 63 in console
// mode, a 16-bit 5-6-5 word in editor mode.
struct PackCase {
  int mode, red, green, blue;
  uint32_t packed;
};

TEST_F(VideoTest, PackColorInBothModes) {
  // Low bits are cut off, not rounded. In console mode 191 / 64 gives 2, so (64, 0, 191) packs to
  // 16 * 1 + 2 = 18; in editor mode (7, 3, 7) falls below one step of each component and packs to
  // 0.
  const PackCase cases[] = {
      {kModeConsole, 255, 255, 255, 63},   {kModeConsole, 128, 128, 128, 42},
      {kModeConsole, 0, 0, 0, 0},          {kModeConsole, 64, 0, 191, 16 + 2},
      {kModeEditor, 255, 255, 255, 65535}, {kModeEditor, 127, 127, 127, 0x7BEF},
      {kModeEditor, 255, 0, 0, 0xF800},    {kModeEditor, 0, 255, 0, 0x07E0},
      {kModeEditor, 0, 0, 255, 0x001F},    {kModeEditor, 7, 3, 7, 0},
  };
  for (const PackCase& c : cases) {
    Open(c.mode);
    EXPECT_EQ(PackColor(c.red, c.green, c.blue), c.packed)
        << std::hex << c.mode << " " << std::dec << c.red << "," << c.green << "," << c.blue;
    // Closing in every round also leaves no mode set after the last one, which the check below the
    // loop relies on.
    CloseGraphics();
  }
  EXPECT_EQ(PackColor(255, 255, 255), 0u) << "no mode set";
}

TEST_F(VideoTest, EditorModeDescribesTheScreen) {
  Open(kModeEditor);
  EXPECT_EQ(ScreenWidth(), 800);
  EXPECT_EQ(ScreenHeight(), 600);
  // The shift turns a pixel count into bytes, here two per pixel: 800 * 600 * 2 / 4 = 240000
  // dwords.
  EXPECT_EQ(VideoState.pixelShift, 1);
  EXPECT_EQ(VideoState.frameDwords, 240000u);
  EXPECT_EQ(VideoState.clipLeft, 0);
  EXPECT_EQ(VideoState.clipTop, 0);
  // Right and bottom bounds are inclusive, hence one less than the width and height.
  EXPECT_EQ(VideoState.clipRight, 799);
  EXPECT_EQ(VideoState.clipBottom, 599);
  EXPECT_EQ(VideoState.viewLeft, 0);
  EXPECT_EQ(VideoState.viewTop, 0);
  EXPECT_EQ(VideoState.viewRight, 799);
  EXPECT_EQ(VideoState.viewBottom, 599);
  // The console's colours are the VGA text palette, packed for 5-6-5 pixels.
  const struct {
    int red, green, blue;
  } kVga[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  // Colour 6, (170, 85, 0), gives 21 in red and 21 in green: A800h + 02A0h = AAA0h.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(TextColorTable[i],
              static_cast<uint32_t>((kVga[i].red / 8) << 11 | (kVga[i].green / 4) << 5 | kVga[i].blue / 8))
        << "colour " << i;
  EXPECT_EQ(TextColorTable[1], 0x0015u) << "blue (0, 0, 170), legible on black";
}

TEST_F(VideoTest, ConsoleModeLoadsTheFixedPalette) {
  Open(kModeConsole);
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 400);
  EXPECT_EQ(VideoState.pixelShift, 0);
  EXPECT_EQ(VideoState.frameDwords, 64000u);
  // Entry 16R + 4G + B is (16R, 16G, 16B) stored blue, green, red, 0.
  const uint8_t* e = videoPalette + (16 * 3 + 4 * 1 + 2) * 4;
  // This is entry 54, at byte 216: blue 2, green 1 and red 3 become the levels 32, 16 and 48.
  EXPECT_EQ(e[0], 32);
  EXPECT_EQ(e[1], 16);
  EXPECT_EQ(e[2], 48);
  EXPECT_EQ(e[3], 0);
  EXPECT_EQ(TextColorTable[7], 16u * 2 + 4 * 2 + 2);  // (170, 170, 170)
  EXPECT_EQ(TextColorTable[12], 16u * 3 + 4 * 1 + 1);  // (255, 85, 85)
}

TEST_F(VideoTest, CloseReturnsToTheModeSavedLast) {
  VideoSetMode(kTextModeNumber);
  Open(kModeEditor);
  EXPECT_EQ(VideoState.savedMode, kTextModeNumber);
  EXPECT_EQ(VideoGetMode(), kModeEditor);
  // Changed after Open, so the test fails if CloseGraphics returns to a mode remembered anywhere
  // else.
  VideoState.savedMode = kModeConsole;  // as a console started inside would leave it
  CloseGraphics();
  EXPECT_EQ(VideoGetMode(), kModeConsole);
  EXPECT_EQ(VideoState.backBuffer, nullptr);
  // Leaves text mode behind, as the close above ended in console mode.
  VideoSetMode(kTextModeNumber);
}

TEST_F(VideoTest, ASecondModeReplacesTheFirstAndCloseReturnsToTheModeBeforeBoth) {
  VideoSetMode(kTextModeNumber);
  Open(kModeConsole);
  // No close comes between the two, so this call must not record console mode as the one to return
  // to.
  Open(kModeEditor);
  EXPECT_EQ(ScreenWidth(), 800);
  CloseGraphics();
  EXPECT_EQ(VideoGetMode(), kTextModeNumber);
  EXPECT_EQ(VideoState.backBuffer, nullptr);
}

TEST_F(VideoTest, UnsupportedModeIsReportedAndNotDrawnInto) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitGraphics(0x4111), -1);
  // The message has to name the refused mode by its hexadecimal digits.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("4111"), std::string::npos);
  EXPECT_EQ(VideoState.backBuffer, nullptr);
  // There is no back buffer now, so each call must give up before it touches pixel memory.
  // PresentFrame has no result to check; it only has to return.
  PutPixel(0, 0, 1);
  FillRect(0, 0, 10, 10, 1);
  EXPECT_EQ(GetPixel(0, 0), 0u);
  EXPECT_EQ(GetImage(0, 0, 4, 4), nullptr);
  PresentFrame();
}

TEST_F(VideoTest, PresentShowsEightBitFramesThroughThePalette) {
  Open(kModeConsole);
  PutPixel(3, 2, PackColor(255, 255, 255));
  PutPixel(4, 2, PackColor(255, 0, 0));
  PresentFrame();
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  EXPECT_EQ(frame[2 * 640 + 3], 0xC3C3C3u) << "48/63 of full intensity";
  EXPECT_EQ(frame[2 * 640 + 4], 0xC30000u);
  EXPECT_EQ(frame[0], 0u);
}

TEST_F(VideoTest, PresentShowsSixteenBitFramesAsRgb565) {
  Open(kModeEditor);
  // The last pixel of the screen occupies the final two of the buffer's 960000 bytes, so a short
  // copy would miss it.
  PutPixel(799, 599, PackColor(255, 255, 255));
  PutPixel(0, 0, PackColor(0, 255, 0));
  PresentFrame();
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, 800);
  EXPECT_EQ(frame[599 * 800 + 799], 0xFFFFFFu);
  EXPECT_EQ(frame[0], 0x00FF00u);
  // The frame buffer is a copy of the back buffer.
  EXPECT_EQ(VideoState.frameBuffer[0], VideoState.backBuffer[0]);
  // Pure green is 07E0h, stored low byte first: E0h at byte 0 and 07h at byte 1.
  EXPECT_EQ(VideoState.frameBuffer[1], 0x07);
}

TEST_F(VideoTest, PaddedScanLinesAreCopiedRowByRow) {
  Open(kModeEditor);
  // Rows of 790 pixels (1580 bytes) in scan lines of 1600 bytes.
  VideoState.modeInfo.xResolution = 790;
  PutPixel(0, 1, PackColor(0, 255, 0));
  PutPixel(789, 599, PackColor(255, 255, 255));
  PutPixel(790, 0, PackColor(255, 255, 255));  // beyond the row: clipped
  PresentFrame();
  EXPECT_EQ(VideoState.frameBuffer[1600 + 1], 0x07) << "row 1 starts at its scan line";
  // Row 1 would begin here if the rows were packed without their 20 bytes of padding.
  EXPECT_EQ(VideoState.frameBuffer[1580 + 1], 0x00);
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, 800);
  // The shown frame keeps its width of 800, so row 1 begins at index 800 and not at 790.
  EXPECT_EQ(frame[1 * 800], 0x00FF00u);
  EXPECT_EQ(frame[599 * 800 + 789], 0xFFFFFFu);
  EXPECT_EQ(frame[790], 0u);
  // Puts the real width back before the fixture's teardown runs.
  VideoState.modeInfo.xResolution = 800;
}

}  // namespace
