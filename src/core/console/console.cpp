// The console: every ConsoleWrite appends one line to the log and puts its text
// into the 100-row console buffer, whose last 25 rows written are shown on the
// text screen (TEXT) or the graphics screen (VESA). NONE writes the log only.
// Where no terminal shows the text screen, each finished row also goes to
// standard output as a plain line.
#include "core/console/console.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "platform/strings.h"
#include "platform/terminal_screen.h"
#include "platform/text_screen.h"

uint8_t consoleBuffer[kConsoleRows * 160];
int consoleRow = 0;
int consoleColumn = 0;
int logHandle = -1;
std::string logName;
int consoleOriginX = 0, consoleOriginY = 0;
int abortRequested = 0;

namespace {

constexpr int kColumns = 80;
constexpr int kRowBytes = kColumns * 2;
constexpr int kVisibleRows = 25;
constexpr int kVisualNone = -1;
constexpr int kVisualText = 0;
constexpr int kVisualVesa = 1;

// What the console was told: how it shows, the text screen's font, and
// whether the editor's window owns the screen.
int visualMode = kVisualText;
char textFontFile[kMaxHostPath] = "";
bool inWindow = false;

// CP866 is converted to the host encoding in runs of this many characters.
constexpr int kRunLength = 256;
constexpr int kHostBytesPerCharacter = 4;
// A log line up to this many host bytes is written at once.
constexpr int kLogLineBytes = 4096;

// The current row holds characters that standard output has not been given yet.
bool rowPending = false;
// The characters of the current row beyond column 80: the screen drops them,
// the plain line on standard output keeps them.
std::string rowOverflow;

// Converts length CP866 characters (no zero among them) to the host encoding;
// a character the host encoding lacks becomes "?". Returns the bytes in out.
int RunToHost(const char* run, int length, char* out, int size) {
  char text[kRunLength + 1];
  CopyMemory8(text, run, length);
  text[length] = 0;
  // Whatever came from outside (a name, a program's output) is shown, never
  // obeyed by the terminal that reads the log or the plain lines.
  ReplaceControls(text, static_cast<uint32_t>(length));
  int got = Cp866ToHost(text, out, size);
  if (got >= 0) return got;
  got = 0;
  for (int i = 0; i < length; ++i) {
    char one[2] = {run[i], 0};
    char host[kHostBytesPerCharacter * 4 + 1];
    int n = Cp866ToHost(one, host, sizeof host);
    if (n < 0) host[0] = '?', n = 1;
    if (got + n >= size) break;
    CopyMemory8(out + got, host, n);
    got += n;
  }
  return got;
}

// Calls emit for the host form of length CP866 characters, run by run.
template <typename Emit>
void ForEachHostRun(const char* text, int length, Emit emit) {
  char host[kRunLength * kHostBytesPerCharacter + 1];
  for (int done = 0; done < length;) {
    int n = length - done < kRunLength ? length - done : kRunLength;
    emit(host, RunToHost(text + done, n, host, sizeof host));
    done += n;
  }
}

int LineLength(const char* text) {
  int n = 0;
  while (text[n] != 0 && text[n] != '\n' && text[n] != '\r') ++n;
  return n;
}

// One log line: the text up to its first line break, then CR LF, given to the
// file in one write (a SCAN logs two lines per new file). Write errors are not
// reported.
// The log lines gathered for one write, while ConsoleGatherLog holds them.
constexpr int kLogBlockBytes = 64 * 1024;
char logBlock[kLogBlockBytes];
int logBlockUsed = 0;
bool gatheringLog = false;
std::chrono::steady_clock::time_point logWrittenAt;

void FlushLogBlock() {
  if (logBlockUsed > 0 && logHandle != -1) FileWrite(logHandle, logBlock, logBlockUsed);
  logBlockUsed = 0;
  logWrittenAt = std::chrono::steady_clock::now();
}

// Bytes of the log: straight to the file, or into the block while gathering.
void PutLogBytes(const char* bytes, int length) {
  if (!gatheringLog) {
    FileWrite(logHandle, bytes, length);
    return;
  }
  if (logBlockUsed + length > kLogBlockBytes) FlushLogBlock();
  if (length > kLogBlockBytes) {
    FileWrite(logHandle, bytes, length);
    return;
  }
  CopyMemory8(logBlock + logBlockUsed, bytes, length);
  logBlockUsed += length;
}

void WriteLog(const char* text) {
  if (logHandle == -1) return;
  static char line[kLogLineBytes];
  int used = 0;
  ForEachHostRun(text, LineLength(text), [&used](const char* host, int n) {
    if (used + n > kLogLineBytes - 2) {  // a very long line goes out in pieces
      PutLogBytes(line, used);
      used = 0;
    }
    if (n > kLogLineBytes - 2) {
      PutLogBytes(host, n);
      return;
    }
    CopyMemory8(line + used, host, n);
    used += n;
  });
  line[used++] = '\r';
  line[used++] = '\n';
  PutLogBytes(line, used);
  if (gatheringLog && std::chrono::steady_clock::now() - logWrittenAt >= std::chrono::seconds(1)) FlushLogBlock();
}

uint8_t* Cell(int row, int column) { return consoleBuffer + row * kRowBytes + column * 2; }

// The buffer holds 100 rows; beyond them it moves up, so the write position
// stays on the last row and the window keeps showing the last rows written.
void KeepRowInBuffer() {
  if (consoleRow < 0) consoleRow = 0;
  if (consoleRow < kConsoleRows) return;
  int lines = consoleRow - (kConsoleRows - 1);
  if (lines >= kConsoleRows) {
    FillMemory8(consoleBuffer, 0, sizeof consoleBuffer);
  } else {
    int kept = (kConsoleRows - lines) * kRowBytes;
    CopyMemory8(consoleBuffer, consoleBuffer + lines * kRowBytes, kept);
    FillMemory8(consoleBuffer + kept, 0, lines * kRowBytes);
  }
  consoleRow = kConsoleRows - 1;
}

void BlankRestOfRow() {
  if (consoleColumn < 0) consoleColumn = 0;
  if (consoleColumn >= kColumns) return;
  FillMemory8(Cell(consoleRow, consoleColumn), 0, (kColumns - consoleColumn) * 2);
}

// False while Visual VESA runs without the window that none could open.
bool vesaWindowShown = false;

// Plain lines go to stdout where no screen shows the console: stdout is no
// terminal that can show one, or Visual VESA found no window.
bool WritesPlainLines() {
  static const bool noTerminalScreen = !TerminalIsScreen();
  return noTerminalScreen || (visualMode == kVisualVesa && !vesaWindowShown);
}

// The current row as the screen shows it, as one plain line: empty cells inside
// it as blanks, those at its end left off; then what went past the right edge,
// so the line is whole.
void EmitRow() {
  char line[kColumns];
  int length = 0;
  for (int c = 0; c < kColumns; ++c) {
    char ch = static_cast<char>(*Cell(consoleRow, c));
    line[c] = ch != 0 ? ch : ' ';
    if (ch != 0) length = c + 1;
  }
  if (!rowOverflow.empty()) length = kColumns;
  std::string host;
  auto append = [&host](const char* bytes, int n) { host.append(bytes, n); };
  ForEachHostRun(line, length, append);
  ForEachHostRun(rowOverflow.data(), static_cast<int>(rowOverflow.size()), append);
  StandardOutputLine(host.data(), static_cast<int>(host.size()));
  rowOverflow.clear();
  rowPending = false;
}

void LineFeed() {
  BlankRestOfRow();
  if (WritesPlainLines()) EmitRow();
  ++consoleRow;
  KeepRowInBuffer();
}

void CarriageReturn() {
  BlankRestOfRow();
  consoleColumn = 0;
  rowOverflow.clear();
}

void PutCharacter(char c, uint8_t attribute) {
  if (consoleColumn < 0) consoleColumn = 0;
  if (consoleColumn >= kColumns) {  // no wrapping: the screen drops the rest of the row
    if (WritesPlainLines() && c != 0) rowOverflow.push_back(c);
    return;
  }
  if (consoleColumn == 0) rowOverflow.clear();  // the row starts anew
  uint8_t* cell = Cell(consoleRow, consoleColumn);
  cell[0] = static_cast<uint8_t>(c);
  cell[1] = attribute;
  ++consoleColumn;
  rowPending = true;
}

void PutText(const char* text, uint8_t attribute) {
  KeepRowInBuffer();  // callers such as AskAbort move the row themselves
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') CarriageReturn();
    else if (*p == '\n') LineFeed();
    else PutCharacter(*p, attribute);
  }
}

int WindowTop() {
  int row = consoleRow < kConsoleRows ? consoleRow : kConsoleRows - 1;
  return row > kVisibleRows - 1 ? row - (kVisibleRows - 1) : 0;
}

void ShowText() {
  CopyMemory8(textScreen, consoleBuffer + WindowTop() * kRowBytes, kVisibleRows * kRowBytes);
  // The hidden cursor marks the write position: a short terminal shows the rows
  // around it, the newest lines.
  TextSetCursor(consoleColumn, consoleRow - WindowTop());
  TextScreenPresent();
}

// VESA: the 25 visible rows drawn with the program's font into the graphics
// screen, one character per 8 x 16 cell in its attribute's colour on black.
void ShowVesa() {
  if (!vesaWindowShown) return;
  FillRect(consoleOriginX, consoleOriginY, consoleOriginX + 639, consoleOriginY + 399, 0);
  const uint8_t* row = consoleBuffer + WindowTop() * kRowBytes;
  char one[2] = {0, 0};
  for (int v = 0; v < kVisibleRows; ++v, row += kRowBytes)
    for (int c = 0; c < kColumns; ++c) {
      one[0] = static_cast<char>(row[c * 2]);
      DrawText(consoleOriginX + 8 * c, consoleOriginY + 16 * v, one,
               TextColorTable[row[c * 2 + 1] & 15], 1, 1, 1);
    }
  PresentFrame();
}

// A screen shown in a window costs a whole frame (every cell drawn, the frame
// handed to the display), so there lines that come close together are shown
// together: at most once per kShowInterval. What is held back is shown by the
// next write after that, whenever the main flow pumps the window's events in
// long work or waits for a key, and when the console closes. A terminal only
// gets the cells that changed, and is shown at once.
constexpr auto kShowInterval = std::chrono::milliseconds(16);
bool showHeldBack = false;
std::chrono::steady_clock::time_point lastShown;

bool ShowsInWindow() { return visualMode == kVisualVesa || inWindow; }

void ShowNow() {
  showHeldBack = false;
  lastShown = std::chrono::steady_clock::now();
  if (visualMode == kVisualText) ShowText();
  else if (visualMode == kVisualVesa) ShowVesa();
}

void Show() {
  if (visualMode == kVisualNone) return;
  if (ShowsInWindow() && std::chrono::steady_clock::now() - lastShown < kShowInterval) {
    showHeldBack = true;
    return;
  }
  ShowNow();
}

void ShowHeldBack() {
  if (showHeldBack) ShowNow();
}

// The graphics screen in a window that is also the keyboard while it is open.
void OpenGraphicsScreen(int mode) {
  if (InitGraphics(mode) == 0) TakeWindowKeyboard();
}

void CloseGraphicsScreen() {
  CloseGraphics();
  GiveBackWindowKeyboard();
}

// Inside the editor the window stays open (held) and shows the text screen
// with the font until the editor's mode is set again.
void OpenTextScreen() {
  if (inWindow) {
    DisplayHoldWindow(true);
    CloseGraphicsScreen();  // leave the editor's graphics mode
  }
  VideoState.savedMode = VideoGetMode();
  VideoSetMode(kTextModeNumber);
  LoadTextFont(textFontFile[0] ? textFontFile : nullptr);
  TextCursorShape(1, 0);
}

void CloseTextScreen() {
  VideoSetMode(VideoState.savedMode);
  TextCursorShape(12, 14);
  if (!inWindow) return;
  OpenGraphicsScreen(kModeEditor);  // back to the editor's mode
  DisplayHoldWindow(false);
  MouseInit();
}

// VESA console: the 640 x 400 graphics screen, or inside the editor its
// screen, where the editor has drawn the panel around the console. Without a window (cron, ssh) the console commands go on in the log and plain
// lines, and say so once.
void OpenVesaScreen() {
  vesaWindowShown = true;
  if (inWindow) return;
  if (TryInitGraphics(kModeConsole) == 0) {
    TakeWindowKeyboard();
    return;
  }
  vesaWindowShown = false;
  static bool told = false;
  if (told) return;
  told = true;
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangVesaWithoutWindow), DisplayError()), 12);
}

void CloseVesaScreen() {
  if (!inWindow && vesaWindowShown) CloseGraphicsScreen();
  vesaWindowShown = false;
}

// The log line of a run ended by SIGTERM, SIGINT or SIGHUP, made when the console
// first opens: the signal handler may only write it.
struct EndLine {
  int signalNumber;
  const char* name;
  char bytes[kRunLength * kHostBytesPerCharacter + 2];
  int length;
};
EndLine endLines[] = {{SIGTERM, "SIGTERM", {}, 0},
                      {SIGINT, "SIGINT", {}, 0},
                      {SIGHUP, "SIGHUP", {}, 0},
                      {0, "lack of memory", {}, 0}};  // the clean-up without a signal

void WriteEndLine(int signalNumber) {
  if (logHandle == -1) return;
  if (logBlockUsed > 0) FileWrite(logHandle, logBlock, logBlockUsed);  // only write(2): a signal handler
  logBlockUsed = 0;
  for (const EndLine& line : endLines) {
    if (line.signalNumber == signalNumber) FileWrite(logHandle, line.bytes, line.length);
  }
}

void PrepareEndLines() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  for (EndLine& line : endLines) {
    FormatMessage(messageBuffer, LangEntry(kLangEndedBySignal), line.name);
    int length = LineLength(messageBuffer);
    line.length = RunToHost(messageBuffer, length < kRunLength ? length : kRunLength, line.bytes,
                            sizeof line.bytes - 2);
    line.bytes[line.length++] = '\r';
    line.bytes[line.length++] = '\n';
  }
  AddEndSignalWork(WriteEndLine);
}

// A row still in progress when the console closes goes to standard output too.
void FlushPendingRow() {
  if (!rowPending || visualMode == kVisualNone) return;
  KeepRowInBuffer();
  if (WritesPlainLines()) EmitRow();
  rowPending = false;
}

}  // namespace

void ConsoleSetVisual(int mode, const char* fontFile) {
  visualMode = mode;
  textFontFile[0] = 0;
  if (fontFile != nullptr && StringLength(fontFile) < kMaxHostPath) StringCopy(textFontFile, fontFile);
}

int ConsoleVisual() { return visualMode; }

void ConsoleSetInWindow(bool owned) { inWindow = owned; }

int ConsoleQuestionColumn(const char* question) {
  int shown = visualMode == kVisualText ? TextScreenShownColumns() : kColumns;
  int column = consoleColumn < 0 ? 0 : consoleColumn;
  return column + LineLength(question ? question : "") > shown ? 0 : column;
}

void ConsoleShowRow() {
  if (visualMode == kVisualNone || !WritesPlainLines()) return;
  KeepRowInBuffer();
  EmitRow();
}

void LogLine(const char* text) {
  if (text) WriteLog(text);
}

void ConsoleWrite(const char* text, uint8_t attribute) {
  if (text) WriteLog(text);
  ConsoleShow(text, attribute);
}

void ConsoleShow(const char* text, uint8_t attribute) {
  if (text && visualMode != kVisualNone) PutText(text, attribute);
  Show();
}

void ConsoleShowNow() { ShowHeldBack(); }

void ConsoleOpen() {
  PrepareEndLines();
  if (!inWindow) InstallKeyboard();
  InstallTimerHook();
  if (visualMode != kVisualNone) FillMemory8(consoleBuffer, 0, sizeof consoleBuffer);
  rowPending = false;
  rowOverflow.clear();
  if (inWindow) {
    consoleOriginX = consoleOriginY = 100;
    consoleRow = consoleColumn = 0;
  } else {
    consoleOriginX = consoleOriginY = 0;  // the whole 640 x 400 screen
  }
  if (visualMode == kVisualText) OpenTextScreen();
  else if (visualMode == kVisualVesa) OpenVesaScreen();
  SetEventPumpWork(ShowHeldBack);
  showHeldBack = false;
  ShowNow();  // the empty console at once
}

void ConsoleGatherLog(bool gather) {
  static bool exitFlushes = false;
  if (gather && !exitFlushes) {
    exitFlushes = true;
    std::atexit(FlushLogBlock);
  }
  FlushLogBlock();
  gatheringLog = gather;
}

void ConsoleClose() {
  FlushLogBlock();
  SetEventPumpWork(nullptr);
  ShowHeldBack();
  FlushPendingRow();
  if (visualMode == kVisualText) CloseTextScreen();
  else if (visualMode == kVisualVesa) CloseVesaScreen();
  RemoveTimerHook();
  if (!inWindow) RemoveKeyboard();
}
