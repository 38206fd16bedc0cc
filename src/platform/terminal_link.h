// What the terminal presenter and the key decoder give each other; only the two
// terminal files include this.
#pragma once
#include <cstddef>
#include <string>

// Presenter side. The terminal description, looked up once: false when there
// is none usable (no TERM, "dumb", no cursor addressing).
bool TerminalProbe();
// A string capability of the description (a key's bytes), null when it has none.
const char* TerminalCapability(const char* name);
// The keypad-mode strings with their padding carried out, ready for write().
const std::string& TerminalKeypadBytes(bool on);
// Writes all of data, as far as the descriptor takes it; safe in signal handlers.
void TerminalWriteAll(int fd, const char* data, size_t length);
// The exit, end-signal and SIGWINCH handlers, installed once.
void TerminalInstallHandlers();
// The read end of the pipe SIGWINCH writes to, -1 when there is none.
int TerminalResizeFd();
// After SIGWINCH, while the program waits for a key: the last picture again at
// the terminal's new size (nothing when the size has not changed).
void TerminalRedrawAfterResize();

// Key decoder side.
bool TerminalKeyboardIsOn();
// Leaves raw mode; with writeKeypadOff also turns the keypad mode off.
void TerminalRestoreKeyboard(bool writeKeypadOff);
