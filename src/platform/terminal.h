// The terminal: presents the text screen through ncurses and decodes keys into
// host-neutral events. Only terminal.cpp includes ncurses.
#pragma once
#include <cstdint>

// True when stdout is a terminal the presenter can draw on.
bool TerminalIsScreen();
// True when stdin is a terminal keys can be read from.
bool TerminalHasKeyboard();

// Draws the 80 x 25 cells (character, attribute) with CP866 shown as Unicode.
// Opens the terminal screen on first use; the picture stays after the program ends.
// A terminal narrower than 80 columns shows the rows cut at its right edge; one
// shorter than 25 rows shows the rows around the cursor's row (also a hidden
// cursor's), and with keepBottomRow the last row (a key bar) on its own last row.
// When the terminal changes its size, the picture is drawn again to fit.
void TerminalPresent(const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible,
                     bool keepBottomRow);
// The columns of the text screen the terminal shows: 80, or fewer on a narrower one.
int TerminalShownColumns();
// Gives the terminal back in a usable state (also called from signal and exit handlers).
void TerminalRestore();

enum class TerminalKey : uint8_t {
  None, Character, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Backspace, Enter, Escape, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};

struct TerminalKeyEvent {
  TerminalKey key = TerminalKey::None;
  uint8_t character = 0;  // CP866, for TerminalKey::Character
  bool alt = false, shift = false, ctrl = false;
};

// Raw key mode on/off (no echo, no line buffering, keypad decoding).
void TerminalKeyboardOn();
void TerminalKeyboardOff();
// Waits up to timeoutMs for a key: 1 with *event filled, 0 none, -1 no terminal.
int TerminalPollKey(TerminalKeyEvent* event, int timeoutMs);
