// The terminal presenter: shows the text screen through ncurses' terminfo layer.
// terminal_screen.cpp is the only file that includes ncurses.
#pragma once
#include <cstdint>

// True when stdout is a terminal the presenter can draw on.
bool TerminalIsScreen();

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
// Gives the terminal back in a usable state, the key decoder's raw mode included
// (also called from signal and exit handlers).
void TerminalRestore();
