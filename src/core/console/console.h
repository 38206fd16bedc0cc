// The 80-column console with its log: every ConsoleWrite is one log line and
// goes to the 100-row console buffer shown on the text screen or the VESA screen.
#pragma once
#include <cstdint>
#include <string>

constexpr int kConsoleRows = 100;
// 100 rows of 80 cells (character, attribute), row r at byte r * 160. Past the
// last row the buffer moves up, so the write position stays on row 99.
extern uint8_t consoleBuffer[kConsoleRows * 160];
extern int consoleRow;     // write position; callers may move it one row down and back
extern int consoleColumn;  // 0 .. 80
extern int logHandle;      // the open log file, -1 for none
extern std::string logName;  // the LogFile it was opened as (a later LogFile is not it)
extern int consoleOriginX, consoleOriginY;
extern int abortRequested;

// Appends text (null: only redraws) to the log as one line, cut at its first
// line break, in the host encoding; unless Visual is NONE, puts it into the
// buffer ("\r" back to column 0, "\n" one row down) and shows the last 25 rows.
// Where no terminal shows the screen, each finished row also goes to stdout.
void ConsoleWrite(const char* text, uint8_t attribute);
// ConsoleWrite without the log line: for text the log gets in another shape.
void ConsoleShow(const char* text, uint8_t attribute);
// Appends text to the log as one line, as ConsoleWrite does, and shows nothing:
// for start-up, which logs in every mode before any console is open.
void LogLine(const char* text);
// Told by every configuration load: how the console shows (Visual: -1 NONE,
// 0 TEXT, 1 VESA) and the font file the text screen loads (null: none).
void ConsoleSetVisual(int visualMode, const char* fontFile);
int ConsoleVisual();
// Told by GRAPH: while the editor's window owns the screen, the console shows
// inside it (VESA at (100, 100), in the panel the editor draws around it) and
// leaves the keyboard to the editor.
void ConsoleSetInWindow(bool owned);
void ConsoleOpen();
// Shows at once what the console holds back: in a window, lines that come close
// together are shown together, at most one frame every 16 ms.
void ConsoleShowNow();
void ConsoleClose();
// While gathering (SCAN, two log lines a new file), log lines wait in a block
// of 64 KiB that goes to the file in one write when it is full, a second after
// the last write, when gathering ends, the console closes, the process exits
// or a signal ends it.
void ConsoleGatherLog(bool gather);
void AskAbort(const char* prompt);
// The column a one-row question (the text up to its first line break) starts at
// on the write row: the write column, unless the question would not be seen whole
// from there; then column 0, so that no question waits unseen past the right edge.
int ConsoleQuestionColumn(const char* question);
// Where no screen shows the console, the row at the write position goes to
// standard output now as a plain line: a question waiting for its answer.
void ConsoleShowRow();
