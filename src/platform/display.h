// The display: one window (SDL2) or none (headless), chosen when it is opened.
// Frames are handed over whole; the last one is kept (as 32-bit 0x00RRGGBB pixels)
// so that it can be written to a PNG file. The window is also a source of PC set-1
// key codes and of the mouse position. Only display_sdl.cpp includes SDL.
#pragma once
#include <cstdint>

// Opens the display for a width x height screen. The backend is headless when the
// environment variable KESTRAN_DISPLAY is "headless", else an SDL window.
// Returns 0, or -1 with the reason in DisplayError(). Opening an open display only
// resizes it.
int DisplayOpen(int width, int height);
const char* DisplayError();
void DisplayClose();
bool DisplayIsOpen();
bool DisplayIsHeadless();
// While held, DisplayClose leaves the window open (blank) so that the text screen
// can be shown in it between two graphics modes (the text console inside the editor).
void DisplayHoldWindow(bool hold);

// Shows a frame of width x height pixels, rows bytesPerLine apart. bitsPerPixel 8
// takes each byte through palette (256 entries blue, green, red, 0 of 6-bit values),
// 16 is RGB565, 32 is 0x00RRGGBB. Frames of another size than the display are
// shown in its top-left corner.
void DisplayShowFrame(const uint8_t* pixels, int width, int height, int bytesPerLine,
                      int bitsPerPixel, const uint8_t* palette);
// The last frame shown (0x00RRGGBB, row by row), null when none.
const uint32_t* DisplayFramePixels(int* width, int* height);
// Called with every frame shown, also those shown outside a frame loop (the
// console while a command runs inside the editor); tests look at them. Null removes it.
using DisplayFrameObserver = void (*)(const uint32_t* pixels, int width, int height);
void DisplaySetFrameObserver(DisplayFrameObserver observer);
// Writes the last frame as a PNG file; 0, or -1 when there is none or writing fails.
int DisplaySaveImage(const char* path);
// Encodes width x height 0x00RRGGBB pixels as a PNG file (stored, uncompressed).
int WritePngFile(const char* path, const uint32_t* pixels, int width, int height);

// Handles pending window events and waits up to timeoutMs for one (key, mouse,
// close); the frame loop calls it with about 16 ms instead of spinning.
// Returns 1 when something arrived, 0 otherwise.
int DisplayWait(int timeoutMs);
// The next PC set-1 code from the window (make, break, E0h prefixes), -1 when none.
int DisplayReadScanCode();
// True once the user has closed the window. Safe on any thread.
bool DisplayQuitRequested();
// True while an Esc make code waits in the queue, not read yet. Safe on any
// thread: the keyboard's timer asks it between the main flow's event pumps.
bool DisplayEscapeWaiting();

// Mouse: position in screen pixels, buttons bit 0 left, bit 1 right, bit 2 middle.
void DisplayMouse(int* x, int* y, int* buttons);
void DisplaySetMousePosition(int x, int y);
void DisplaySetMouseRange(int left, int top, int right, int bottom);
// The system's own pointer over the window: hidden while the program draws its
// cursor shapes, shown when it has none.
void DisplayShowSystemPointer(bool shown);

// Scripted input for the headless backend (also accepted with a window), applied at once.
void DisplayScriptScanCode(uint8_t code);
void DisplayScriptMouse(int x, int y, int buttons);

// Input pacing for a frame loop. While it is on, every mouse-button transition
// of the window waits with its position in arrival order, and each
// DisplayAdvanceFrame applies the moves before the next transition and that one
// transition, so a quick click is seen by one frame pressed and by a later one
// released, whatever the frame rate. Off (the default) every event applies at once.
void DisplaySetInputPacing(bool on);
// Input that came while the user could not see what it would do (during a
// command the editor ran): waiting key codes and button transitions are dropped,
// the pointer's moves applied; the buttons stay as they are now.
void DisplayDropQueuedInput();
// Once per frame, before the mouse is read for the next frame: applies the next
// button transition and, on the headless display, takes one timeline step.
void DisplayAdvanceFrame();
// True while paced input or timeline steps wait (a frame loop does not sleep then).
bool DisplayInputWaiting();
// The headless display has nothing more to give: no timeline step, no frame of a
// wait and no key code left. Always false with a window.
bool DisplayInputExhausted();
// True when the frame about to be shown is to be saved (a timeline save step):
// the frame loop then presents even an unchanged frame.
bool DisplaySaveWanted();

// The headless timeline: steps taken one per frame by DisplayAdvanceFrame, in the
// order given. Key codes go to the key queue; a wait of n frames takes n frames;
// a save writes the frame shown in the frame that takes it as a PNG file.
void DisplayTimelineMove(int x, int y);
void DisplayTimelineButtons(int buttons);
void DisplayTimelineKeys(const uint8_t* codes, int count);
void DisplayTimelineWait(int frames);
void DisplayTimelineSave(const char* path);
void DisplayTimelineClear();
int DisplayTimelineSteps();  // steps not taken yet
