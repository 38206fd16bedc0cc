// Inside the display: what display.cpp asks of the SDL and headless backends, and
// what the backends report back while they handle window events.
#pragma once
#include <cstdint>
#include <string>

int SdlDisplayOpen(int width, int height, char* error, int errorSize);
void SdlDisplayClose();
void SdlDisplayShow(const uint32_t* pixels, int width, int height);
int SdlDisplayWait(int timeoutMs);  // handles events; 1 when one arrived
void SdlDisplayWarpMouse(int x, int y);
void SdlDisplayShowPointer(bool shown);

int HeadlessDisplayWait(int timeoutMs, bool inputPending);
// The timeline: takes the next step (or a frame of a wait); false when none is left.
bool HeadlessTakeStep();
bool HeadlessTimelineEmpty();
void HeadlessTimelineClear();

// Called by the backends for each event.
void DisplayQueueScanCode(uint8_t code);
void DisplayQueueText(const char* utf8);  // the window's text input
void SdlDisplaySetTitle(const char* title);
int SdlSetClipboard(const char* utf8);
bool SdlGetClipboard(std::string* utf8);  // false when it holds no text
// A key event as the keyboard controller sends it: E0h first for an extended key
// (code has 0x100 added), the make code on press and repeat, make + 80h on release.
// A repeat is dropped while many codes wait unread (a key held during a long run),
// so the queue keeps room for the release.
void DisplayQueueKey(int code, bool press, bool repeat);
void DisplayMouseMoved(int x, int y);  // applied at once
void DisplayMouseButtons(int buttons);
// The pointer moved in the window: paced behind waiting transitions.
void DisplayPointerMoved(int x, int y);
// A button went down or up at (x, y): paced when pacing is on.
void DisplayMouseButtonEvent(int x, int y, int buttons);
// The window lost the keyboard focus: held keys and buttons are released.
void DisplayFocusLost();
// The path a save step asks for; written with the next frame shown.
void DisplayRequestSave(const char* path);
void DisplayQuitNotice();

// PC set-1 code of a USB HID keyboard usage (SDL's scancodes are these usages):
// the make code, with 0x100 added for keys sent after an E0h prefix; 0 for none.
int Set1FromUsbUsage(int usage);
