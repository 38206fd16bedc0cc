// The keyboard: KeyState fed with PC set-1 make and break codes by the active input
// source (terminal, window or script, see input/key_source.h), translated through
// the six layout tables, and polled by the rest of the program.
#pragma once
#include <atomic>
#include <cstdint>

#include "input/scan_codes.h"

// One process-wide record, zero at start. The fields are single bytes that the
// keyboard thread may write (escPressed) while the main flow reads and clears them.
struct KeyStateRecord {
  std::atomic<uint8_t> keyDown[128];  // 1 while the key of that scan code is held
  std::atomic<uint8_t> lastChar;      // character of the last make code, 0 after a break
  std::atomic<uint8_t> lastScan;      // last make code 1-127, 0 after a break
  std::atomic<uint8_t> layout;        // active table 0-5
  std::atomic<uint8_t> shiftLatch;    // 0 none, 1 right Shift, 2 left Shift has flipped the layout
  std::atomic<uint8_t> escPressed;    // latched by the timer hook while Esc is held
  // 1 when lastChar is what the desktop's layout typed with Alt held as its AltGr
  // shift (a character the key does not give without it, such as @ or {): a
  // character, not an Alt command.
  std::atomic<uint8_t> altGrChar;
};
extern KeyStateRecord KeyState;
// The Escape latch by its own name, as SCAN and BUILD test it.
inline std::atomic<uint8_t>& escPressed = KeyState.escPressed;


// The handler's work for one byte from the keyboard: key table, lastScan, lastChar
// (from the layout active before the byte) and the layout switching rules. typed,
// when not 0, is the character the host already made of this make code (what
// a terminal typed); it becomes lastChar. text,
// when not 0, is the character the desktop's layout made of the key: it is
// lastChar while the Latin tables are active (the desktop decides what its keys
// type), and for keys the active Russian or pseudo-graphics table has no
// character for; otherwise that table's character is.
void KeyboardHandleCode(uint8_t code, uint8_t typed = 0, uint8_t text = 0);
// True while bytes wait for KeyboardInterrupt (in the port or, unread, in the
// window the keys come from).
bool KeyboardBytesWaiting();
// Handles the next byte the keyboard has delivered, if there is one; never waits.
// Poll loops call it once per pass (each make and break code is one call).
void KeyboardInterrupt();
// One input pass of a frame loop: handles every waiting break code up to the
// next make code and that make code (with its E0h prefix), so a key pressed and
// released between two frames is seen held by one pass and released by a later one.
void KeyboardInputPass();
// Waits up to timeoutMs until a byte is waiting for KeyboardInterrupt; returns at
// once when there is one or no keyboard at all. Poll loops call it between passes
// instead of spinning.
void KeyboardWait(int timeoutMs);
// True while a key can still arrive: bytes are waiting, or a source is attached
// and has not ended (a closed terminal, an exhausted script).
bool KeyboardAvailable();

// Attach / detach the keyboard source (terminal raw mode, window, script). Calls
// nest; the source is detached by the last RemoveKeyboard.
void InstallKeyboard();
void RemoveKeyboard();
// While the console is open: Esc held latches escPressed, also while no one polls.
void InstallTimerHook();
void RemoveTimerHook();
// The tick's work: escPressed <- 1 when Esc is held or an Esc press is waiting,
// or the window the keys come from was closed.
void TimerHook();
// Where SCAN and BUILD look for Esc during long work: a window whose events only
// the main flow may take in is pumped here at most every 20 ms, so an Esc pressed
// there is latched too. Returns escPressed.
bool EscapeRequested();
// Work the main flow does whenever it pumps the window's events in a long run
// (EscapeRequested) and before every wait for a key (KeyboardWait): the console
// shows there what it held back. Null removes it.
void SetEventPumpWork(void (*work)());
// Keys that came while the user could not see what they would do (during a
// command the editor ran): the waiting codes are dropped and no key counts as
// held. The layout stays.
void DropQueuedKeys();
// True once the user closed the window the keys come from: it counts as Esc
// answered with Y.
bool KeyboardCloseRequested();

// Waits until a key is pressed (the usage screen's closing wait); returns at once
// when there is no keyboard at all.
void WaitForAnyKey();

// Called with the new layout whenever it changes (on DOS the screen border showed
// it); null removes the handler.
using LayoutChangeHandler = void (*)(int layout);
void SetLayoutChangeHandler(LayoutChangeHandler handler);

// Sets every KeyState field to 0 and drops waiting bytes (tests start from here).
void ClearKeyState();
