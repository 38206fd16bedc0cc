// The display: one window (SDL2) or none (headless), chosen when it is opened.
// Frames are handed over whole; the last one is kept (as 32-bit 0x00RRGGBB pixels)
// so that it can be written to a PNG file. The window is also a source of PC set-1
// key codes and of the mouse position. Only display_sdl.cpp and sdl_library.h
// include SDL; the library is loaded when the first window opens.
#pragma once
#include <cstdint>
#include <string>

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
// The same with the CP866 character the desktop's keyboard layout made of a make
// code (its text input) in *text, 0 when none or when it is no CP866 character.
// A code of 0 with a character is text that came without a key of its own.
int DisplayReadKey(uint8_t* text);
// True while key codes wait to be read.
bool DisplayKeysWaiting();
// True when the last letter the desktop's layout typed was Cyrillic.
bool DisplayDesktopTypesCyrillic();

// The desktop's clipboard (SDL's; on the headless display a text of its own).
// Texts are CP866 here, UTF-8 on the clipboard. Set returns 0, or -1 when the
// clipboard would not take it. Get returns -1 when the clipboard holds no text,
// else how many characters CP866 cannot hold (each became "?").
int DisplaySetClipboard(const std::string& cp866);
int DisplayGetClipboard(std::string* cp866);
// The clipboard's UTF-8 text as it stands, and setting it so (for tests).
std::string DisplayClipboardUtf8();
void DisplaySetClipboardUtf8(const std::string& utf8);

// The window's title (the program's name, and what the keyboard state adds).
void DisplaySetTitle(const char* title);
const char* DisplayTitle();
// True once the user has closed the window. Safe on any thread.
bool DisplayQuitRequested();
// True while an Esc make code waits in the queue, not read yet. Safe on any
// thread: the keyboard's timer asks it between the main flow's event pumps.
bool DisplayEscapeWaiting();

// Mouse: position in screen pixels, buttons bit 0 left, bit 1 right, bit 2 middle.
void DisplayMouse(int* x, int* y, int* buttons);
// The wheel's notches since the last call (positive away from the user, as to
// scroll up); 0 when it was not turned.
int DisplayTakeWheel();
void DisplaySetMousePosition(int x, int y);
void DisplaySetMouseRange(int left, int top, int right, int bottom);
// The system's own pointer over the window: hidden while the program draws its
// cursor shapes, shown when it has none.
void DisplayShowSystemPointer(bool shown);

// Scripted input for the headless backend (also accepted with a window), applied at once.
void DisplayScriptScanCode(uint8_t code);
// What the desktop's layout typed (UTF-8), as the window's text input reports it:
// the first character belongs to the make code queued just before, if that key
// has none yet; the others come as text without a key.
void DisplayScriptText(const char* utf8);
void DisplayScriptMouse(int x, int y, int buttons);
void DisplayScriptWheel(int notches);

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
void DisplayTimelineWheel(int notches);
void DisplayTimelineKeys(const uint8_t* codes, int count);
// A key typed with the desktop's layout in one step: the make code of scan (none
// when 0: text that has no key, as a character typed through a key the desktop
// mapped for it), the text, the break code.
void DisplayTimelineTypedKey(uint8_t scan, const char* utf8);
void DisplayTimelineWait(int frames);
void DisplayTimelineSave(const char* path);
void DisplayTimelineClear();
int DisplayTimelineSteps();  // steps not taken yet
