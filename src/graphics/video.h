// The graphics screen: the mode description every primitive reads, the back buffer
// everything is drawn into, colour packing, and the copy of whole frames to the
// display (an SDL window or the headless backend, see platform/display.h).
#pragma once
#include <cstdint>

constexpr int kModeEditor = 0x4114;   // 800 x 600, 16 bits per pixel (RGB565)
constexpr int kModeConsole = 0x4100;  // 640 x 400, 8 bits per pixel, fixed palette

// The fields of the VESA mode information block that the program reads.
struct ModeInfo {
  uint16_t bytesPerScanLine;
  uint16_t xResolution;
  uint16_t yResolution;
  uint8_t bitsPerPixel;
};

struct VideoStateRecord {
  ModeInfo modeInfo;     // valid while graphics are active (all zero otherwise)
  int savedMode;         // mode current before the last InitGraphics or text-console start
  int currentMode;       // mode set by InitGraphics, 0 when graphics are closed
  uint8_t* frameBuffer;  // what the display shows: bytesPerScanLine * yResolution bytes
  uint8_t* backBuffer;   // the drawing surface, same size; null when no mode is set
  uint32_t frameDwords;  // bytesPerScanLine * yResolution / 4
  int16_t pixelShift;    // log2 of bytes per pixel: 0, 1 or 2
  int16_t clipLeft, clipTop, clipRight, clipBottom;  // inclusive; nothing is drawn outside
  int16_t viewLeft, viewTop, viewRight, viewBottom;  // (viewLeft, viewTop) is the origin
};
extern VideoStateRecord VideoState;  // one process-wide record, zero at start

// The console's text attributes 0-15 as packed colours of the current mode, and
// the red, green, blue values they are made from.
extern uint32_t TextColorTable[16];
extern const uint8_t textColorRgb[16][3];

// The 8-bit mode's palette as loaded: 256 entries of (blue, green, red, 0), each
// component a 6-bit DAC value 0-63. Only entries 0-63 are filled.
extern uint8_t videoPalette[1024];

// Enters the mode (kModeEditor or kModeConsole) and sets up VideoState, the palette
// and TextColorTable. Returns 0, or -1 with a message on stderr when the mode is not
// supported (then nothing is set up and the primitives draw nothing). When a window
// is needed and none can be opened the program ends with a message and exit code 1.
int InitGraphics(int mode);
// InitGraphics for a run that can go on without a window (the VESA console): -1,
// with nothing set up and the reason in DisplayError(), when none can be opened.
int TryInitGraphics(int mode);
// Whoever opens the window also makes it the keyboard (TakeWindowKeyboard in
// input/key_source.h) and gives it back after CloseGraphics.
// Releases the buffers and the display and returns to savedMode.
void CloseGraphics();
// The packed pixel value of (red, green, blue), each 0-255, in the current mode;
// 0 when no supported depth is set.
uint32_t PackColor(int red, int green, int blue);
// Copies the back buffer to the frame buffer and hands the frame to the display.
void PresentFrame();

// Screen size of the current mode (0 when graphics are closed).
inline int ScreenWidth() { return VideoState.modeInfo.xResolution; }
inline int ScreenHeight() { return VideoState.modeInfo.yResolution; }
