// Graphics modes: the back buffer all drawing goes to, the frame buffer the display
// shows, colour packing by pixel depth, and the fixed palette of the 8-bit mode.
#include "graphics/video.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/text_window.h"
#include "platform/display.h"
#include "platform/strings.h"
#include "platform/terminal_screen.h"
#include "platform/text_screen.h"

VideoStateRecord VideoState;
uint32_t TextColorTable[16];
uint8_t videoPalette[1024];

// The VGA text palette: the dark colours at 170, brown for 6, the light ones
// with 85 added, so every colour stands out on the console's black.
const uint8_t textColorRgb[16][3] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

namespace {

// What the mode-information call reports for the two modes the program sets.
bool DescribeMode(int mode, ModeInfo* info) {
  if (mode == kModeEditor) {
    *info = {800 * 2, 800, 600, 16};
    return true;
  }
  if (mode == kModeConsole) {
    *info = {640, 640, 400, 8};
    return true;
  }
  return false;
}

int16_t ShiftForDepth(int bitsPerPixel, int16_t previous) {
  if (bitsPerPixel == 8) return 0;
  if (bitsPerPixel == 16) return 1;
  if (bitsPerPixel == 32) return 2;
  return previous;
}

// Entry 16R + 4G + B gets (16R, 16G, 16B) on the 6-bit DAC; 64-255 stay black.
void LoadPalette() {
  FillMemory8(videoPalette, 0, sizeof videoPalette);
  for (int r = 0; r < 4; ++r)
    for (int g = 0; g < 4; ++g)
      for (int b = 0; b < 4; ++b) {
        uint8_t* entry = videoPalette + (16 * r + 4 * g + b) * 4;
        entry[0] = static_cast<uint8_t>(16 * b);
        entry[1] = static_cast<uint8_t>(16 * g);
        entry[2] = static_cast<uint8_t>(16 * r);
        entry[3] = 0;
      }
}

void ReleaseBuffers() {
  std::free(VideoState.backBuffer);
  std::free(VideoState.frameBuffer);
  VideoState.backBuffer = nullptr;
  VideoState.frameBuffer = nullptr;
  VideoState.modeInfo = {};
  VideoState.frameDwords = 0;
  VideoState.currentMode = 0;
}

void SetWholeScreenRectangles() {
  int16_t right = static_cast<int16_t>(VideoState.modeInfo.xResolution - 1);
  int16_t bottom = static_cast<int16_t>(VideoState.modeInfo.yResolution - 1);
  VideoState.clipLeft = VideoState.clipTop = 0;
  VideoState.viewLeft = VideoState.viewTop = 0;
  VideoState.clipRight = VideoState.viewRight = right;
  VideoState.clipBottom = VideoState.viewBottom = bottom;
}

// InitGraphics and TryInitGraphics: without a window, either end the program or
// report -1.
int EnterMode(int mode, bool endWithoutWindow) {
  ModeInfo info;
  if (!DescribeMode(mode, &info)) {
    std::fprintf(stderr, "kestran2: video mode %Xh is not supported\n", mode);
    return -1;
  }
  // Initialisations do not nest: a second one replaces the mode, and closing
  // returns to the mode from before the first.
  bool replacing = VideoState.backBuffer != nullptr;
  if (replacing) ReleaseBuffers();
  if (DisplayOpen(info.xResolution, info.yResolution) != 0) {
    if (!endWithoutWindow) return -1;
    TerminalRestore();  // the message must reach a usable terminal
    std::fprintf(stderr, "kestran2: cannot show the %d x %d graphics screen: %s\n"
                 "kestran2: run it where a window can open, or set KESTRAN_DISPLAY=headless\n",
                 info.xResolution, info.yResolution, DisplayError());
    std::exit(1);
  }
  size_t frameBytes = static_cast<size_t>(info.bytesPerScanLine) * info.yResolution;
  VideoState.backBuffer = static_cast<uint8_t*>(std::calloc(frameBytes, 1));
  VideoState.frameBuffer = static_cast<uint8_t*>(std::calloc(frameBytes, 1));
  if (VideoState.backBuffer == nullptr || VideoState.frameBuffer == nullptr) {
    ReleaseBuffers();
    DisplayClose();
    std::fprintf(stderr, "kestran2: no memory for the graphics screen\n");
    return -1;
  }
  SetTextScreenPresenter(WindowTextPresenter);  // the window now holds the screen
  if (!replacing) VideoState.savedMode = VideoGetMode();
  VideoSetMode(mode);
  VideoState.currentMode = mode;
  VideoState.modeInfo = info;
  SetWholeScreenRectangles();
  VideoState.frameDwords = static_cast<uint32_t>(frameBytes / 4);
  VideoState.pixelShift = ShiftForDepth(info.bitsPerPixel, VideoState.pixelShift);
  if (info.bitsPerPixel == 8) LoadPalette();
  for (int i = 0; i < 16; ++i)
    TextColorTable[i] = PackColor(textColorRgb[i][0], textColorRgb[i][1], textColorRgb[i][2]);
  return 0;
}

}  // namespace

int InitGraphics(int mode) { return EnterMode(mode, true); }

int TryInitGraphics(int mode) { return EnterMode(mode, false); }

void CloseGraphics() {
  if (VideoState.backBuffer == nullptr) return;
  ReleaseBuffers();
  DisplayClose();
  // A window kept open shows the text screen from now on; else the terminal does.
  if (!DisplayIsOpen()) SetTextScreenPresenter(nullptr);
  VideoSetMode(VideoState.savedMode);
}

uint32_t PackColor(int red, int green, int blue) {
  red &= 255;
  green &= 255;
  blue &= 255;
  switch (VideoState.modeInfo.bitsPerPixel) {
    case 8:
      return static_cast<uint32_t>(16 * (red / 64) + 4 * (green / 64) + blue / 64);
    case 16:
      return static_cast<uint32_t>((red / 8) * 2048 + (green / 4) * 32 + blue / 8);
    case 32:
      return static_cast<uint32_t>(red * 65536 + green * 256 + blue);
    default:
      return 0;
  }
}

void PresentFrame() {
  if (VideoState.backBuffer == nullptr) return;
  const ModeInfo& info = VideoState.modeInfo;
  int rowBytes = info.xResolution << VideoState.pixelShift;
  if (rowBytes == info.bytesPerScanLine) {
    CopyMemory32(VideoState.frameBuffer, VideoState.backBuffer,
                 static_cast<int>(VideoState.frameDwords));
  } else {
    // Padded scan lines: the back buffer's rows are packed, the screen's are not.
    for (int y = 0; y < info.yResolution; ++y)
      CopyMemory8(VideoState.frameBuffer + static_cast<size_t>(y) * info.bytesPerScanLine,
                  VideoState.backBuffer + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  DisplayShowFrame(VideoState.frameBuffer, info.xResolution, info.yResolution,
                   info.bytesPerScanLine, info.bitsPerPixel, videoPalette);
}
