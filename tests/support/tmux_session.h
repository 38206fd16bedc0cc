// A detached tmux session (80 x 25 unless told) on a private server, for tests
// that need a real terminal: start a command in it, send keys, read the screen.
#pragma once
#include <string>

#include "support/run_program.h"

// Row row (from 0) of a captured screen, "" past its last row.
std::string ScreenRow(const std::string& screen, int row);

struct TmuxSession {
  ScratchDir files;    // the server's socket and the command's exit status
  std::string socket;  // private socket, so no user session is touched
  std::string statusFile;
  bool started = false;

  static bool Available();  // tmux is installed
  // Starts command (a shell command line) in a new session of that size; the
  // pane keeps the command's last picture after it ends.
  bool Start(const std::string& command, int columns = 80, int rows = 25);
  // Resizes the terminal, as a user drags the window (the program gets SIGWINCH).
  void Resize(int columns, int rows);
  void SendKeys(const std::string& keys, bool literal = false);
  // Esc as a key of its own: sent, taken from the terminal by the program, and
  // past the program's wait for the rest of a key sequence, so that the next
  // key is never read with it (Esc then Enter as Alt+Enter). False when the
  // program never read it.
  bool SendLoneEscape();
  std::string Capture(bool withColours = false);  // the visible screen, one line per row
  bool WaitForText(const std::string& text, int timeoutMs);
  // Waits for the command in the pane to end: its exit status, -1 on timeout.
  int WaitForExit(int timeoutMs);
  ~TmuxSession();
};
