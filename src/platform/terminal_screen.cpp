// The terminal presenter, on the terminfo layer of ncurses.
//
// The screen is drawn with the terminal's own capabilities (setupterm, tigetstr,
// tiparm) rather than a curses window: a curses screen would switch to the
// alternate screen and take the picture away when the program ends, while here
// the last picture stays in the terminal, as a DOS program's screen did.
// The terminal description is looked up here for the key decoder too.
#include "platform/terminal_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/end_signals.h"
#include "platform/terminal_link.h"

// term.h defines capability macros with everyday names; it comes last and no
// variable below uses those names.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kCells = 80 * 25;

// Terminfo, looked up once.
struct Capabilities {
  bool usable = false;
  int height = 25, width = 80;
  int colors = 0;
  bool autoMargin = false, newlineGlitch = false;
  const char* clear = nullptr;
  const char* move = nullptr;
  const char* reset = nullptr;
  const char* bold = nullptr;
  const char* reverse = nullptr;
  const char* foreground = nullptr;
  const char* background = nullptr;
  const char* cursorHide = nullptr;
  const char* cursorShow = nullptr;
  const char* keypadOn = nullptr;
  const char* keypadOff = nullptr;
  // The keypad strings with their padding carried out, ready for write() (the
  // restore also runs in signal handlers).
  std::string keypadOnBytes, keypadOffBytes;
};
Capabilities caps;

// What the terminal shows now, by terminal row, so a present only sends changed cells.
uint8_t shownCells[kCells * 2];
bool shownValid = false;
bool screenOpened = false;

// The last picture presented, drawn again when the terminal changes its size.
struct Picture {
  uint8_t cells[kCells * 2];
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
  bool keepBottomRow = false;
  bool valid = false;
};
Picture lastPicture;

// Which screen rows the terminal shows. One of 25 rows or more shows the screen as
// it is; a shorter one shows bodyRows rows from viewTop on, following the cursor's
// row (the console's write position, the edited line), and with keepBottom the
// screen's last row (a key bar) on its own last row.
struct View {
  int rows = 25;  // terminal rows in use
  int bodyRows = 25;
  int top = 0;
  bool keepBottom = false;
};
View view;

// Presents come from the main flow, redraws after a resize from whichever thread
// waits for keys; both draw under this lock.
std::mutex drawMutex;

// SIGWINCH sets the flag and puts a byte into the pipe, which wakes a wait for
// keys so that the picture is drawn again at the new size at once.
volatile sig_atomic_t resizePending = 0;
int resizePipe[2] = {-1, -1};

// Bytes written by TerminalRestore; prepared in advance because it also runs in
// signal handlers, where only write() and tcsetattr() may be used.
char restoreBytes[512];
volatile sig_atomic_t restoreLength = 0;
volatile sig_atomic_t restorePending = 0;

bool handlersInstalled = false;

const char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// Capability strings go through tputs, which carries out or drops their padding
// ("$<5>" in a vt100's strings); written as they stand, it would show on the screen.
std::string* capabilityOutput = nullptr;

int AppendCapabilityByte(int c) {
  capabilityOutput->push_back(static_cast<char>(c));
  return c;
}

void Put(std::string* out, const char* sequence) {
  if (!sequence) return;
  capabilityOutput = out;
  tputs(sequence, 1, AppendCapabilityByte);
  capabilityOutput = nullptr;
}

// The terminal's size as it is now; the values stay as they were when it cannot
// be asked.
void MeasureSize(int* width, int* height) {
  winsize size{};
  int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  *width = size.ws_col;
  *height = size.ws_row;
}

// Once per process, whichever thread asks first (keys may be read by a thread).
std::once_flag probeOnce;

void ProbeOnce() {
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return;
  int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return;
  caps.move = Capability("cup");
  if (!caps.move) return;  // a terminal without cursor addressing cannot show the screen
  caps.usable = true;
  int n = tigetnum("lines");
  if (n > 0) caps.height = n;
  n = tigetnum("cols");
  if (n > 0) caps.width = n;
  MeasureSize(&caps.width, &caps.height);
  caps.colors = tigetnum("colors");
  caps.autoMargin = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  caps.clear = Capability("clear");
  caps.reset = Capability("sgr0");
  caps.bold = Capability("bold");
  caps.reverse = Capability("rev");
  caps.foreground = Capability("setaf");
  caps.background = Capability("setab");
  caps.cursorHide = Capability("civis");
  caps.cursorShow = Capability("cnorm");
  caps.keypadOn = Capability("smkx");
  caps.keypadOff = Capability("rmkx");
  Put(&caps.keypadOnBytes, caps.keypadOn);
  Put(&caps.keypadOffBytes, caps.keypadOff);
}

void Probe() { std::call_once(probeOnce, ProbeOnce); }

void PutMove(std::string* out, int row, int column) { Put(out, tiparm(caps.move, row, column)); }

// PC colour index (blue = 1, red = 4) to the ANSI order of setaf (red = 1, blue = 4).
int AnsiColor(int pc) {
  static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[pc & 7] | (pc & 8);
}

void PutAttribute(std::string* out, uint8_t attribute) {
  int fg = attribute & 15;
  int bg = attribute >> 4;
  Put(out, caps.reset);
  if (caps.colors >= 16 && caps.foreground && caps.background) {
    Put(out, tiparm(caps.foreground, AnsiColor(fg)));
    Put(out, tiparm(caps.background, AnsiColor(bg)));
  } else if (caps.colors >= 8 && caps.foreground && caps.background) {
    if (fg & 8) Put(out, caps.bold);
    Put(out, tiparm(caps.foreground, AnsiColor(fg) & 7));
    Put(out, tiparm(caps.background, AnsiColor(bg) & 7));
  } else {
    if (fg & 8) Put(out, caps.bold);
    if (bg != 0) Put(out, caps.reverse);
  }
}

void PutUtf8(std::string* out, uint32_t c) {
  char bytes[4];
  out->append(bytes, static_cast<size_t>(EncodeUtf8(c, bytes)));
}

// One cell's glyph in the terminal's encoding: Unicode as UTF-8, or the host
// code page's form of the character where the terminal is not UTF-8.
void PutGlyph(std::string* out, uint8_t c) {
  static const bool utf8 = HostCodesetIsUtf8();
  if (utf8) {
    PutUtf8(out, Cp866ToUnicode(c));
    return;
  }
  char text[2] = {static_cast<char>(c), 0};
  char host[8];
  if (c >= 0x20 && Cp866ToHost(text, host, sizeof host) == 1) *out += host[0];
  else *out += c == 0 ? ' ' : '?';
}

bool CellIsBlank(const uint8_t* cell) {
  return (cell[0] == 0 || cell[0] == ' ') && (cell[1] >> 4) == 0;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Fits the view to the terminal's height and moves it as little as needed to keep
// the cursor's row in sight.
void ChooseView(int cursorRow, bool keepBottomRow) {
  view.rows = caps.height < 25 ? caps.height : 25;
  view.keepBottom = keepBottomRow && caps.height < 25 && caps.height >= 2;
  view.bodyRows = view.rows - (view.keepBottom ? 1 : 0);
  int bodyEnd = view.keepBottom ? 24 : 25;  // the body comes from the rows before it
  int focus = Clamp(cursorRow, 0, bodyEnd - 1);
  if (focus < view.top) view.top = focus;
  if (focus >= view.top + view.bodyRows) view.top = focus - view.bodyRows + 1;
  view.top = Clamp(view.top, 0, bodyEnd - view.bodyRows);
}

// The screen row that terminal row t shows.
int ScreenRowAt(int t) { return view.keepBottom && t == view.rows - 1 ? 24 : view.top + t; }

// Where the terminal's cursor goes when the program ends: the line below the
// last row that shows something, so the shell's prompt does not cover the picture.
void PrepareRestoreBytes(const uint8_t* cells) {
  std::string out;
  Put(&out, caps.reset);
  Put(&out, caps.cursorShow);
  if (TerminalKeyboardIsOn()) out += caps.keypadOffBytes;
  int last = -1;
  for (int t = 0; t < view.rows; ++t) {
    const uint8_t* row = cells + ScreenRowAt(t) * 160;
    for (int column = 0; column < 80; ++column) {
      if (!CellIsBlank(row + column * 2)) last = t;
    }
  }
  if (last + 1 < caps.height) {
    PutMove(&out, last + 1, 0);
  } else {
    PutMove(&out, caps.height - 1, 0);
    out += "\r\n";
  }
  size_t n = out.size() < sizeof restoreBytes ? out.size() : sizeof restoreBytes;
  restoreLength = 0;
  std::memcpy(restoreBytes, out.data(), n);
  restoreLength = static_cast<sig_atomic_t>(n);
  restorePending = 1;
}

void RestoreOnEndSignal(int) { TerminalRestore(); }

void NoteResize(int) {
  int saved = errno;
  resizePending = 1;
  if (resizePipe[1] >= 0) {
    ssize_t ignored = write(resizePipe[1], "r", 1);  // a full pipe already wakes the wait
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

void TerminalInstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  std::atexit(TerminalRestore);
  AddEndSignalWork(RestoreOnEndSignal);
  InstallEndSignals();
  if (pipe(resizePipe) == 0) {
    for (int fd : resizePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    resizePipe[0] = resizePipe[1] = -1;
  }
  struct sigaction resize;
  std::memset(&resize, 0, sizeof resize);
  resize.sa_handler = NoteResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

namespace {

bool OpenScreen() {
  Probe();
  if (!caps.usable || !isatty(STDOUT_FILENO)) return false;
  if (!screenOpened) {
    screenOpened = true;
    shownValid = false;
    TerminalInstallHandlers();
  }
  return true;
}

// Draws the picture; after a resize (or the first time) the whole of it on a
// cleared terminal. Called under drawMutex.
void Draw(const Picture& picture) {
  if (resizePending) {
    resizePending = 0;
    MeasureSize(&caps.width, &caps.height);
    shownValid = false;
  }
  ChooseView(picture.cursorRow, picture.keepBottomRow);
  std::string out;
  if (!shownValid) Put(&out, caps.clear);
  int shownColumns = caps.width < 80 ? caps.width : 80;
  int attribute = -1;
  for (int t = 0; t < view.rows; ++t) {
    bool placed = false;
    const uint8_t* row = picture.cells + ScreenRowAt(t) * 160;
    for (int column = 0; column < shownColumns; ++column) {
      const uint8_t* cell = row + column * 2;
      uint8_t* shown = shownCells + (t * 80 + column) * 2;
      bool same = shownValid && shown[0] == cell[0] && shown[1] == cell[1];
      // Writing the terminal's last cell would scroll a terminal without the
      // newline glitch.
      bool lastCell = t == caps.height - 1 && column == caps.width - 1;
      if (same || (lastCell && caps.autoMargin && !caps.newlineGlitch)) {
        placed = false;
        continue;
      }
      if (!placed) PutMove(&out, t, column);
      placed = true;
      if (cell[1] != attribute) {
        attribute = cell[1];
        PutAttribute(&out, cell[1]);
      }
      PutGlyph(&out, cell[0]);
      shown[0] = cell[0];
      shown[1] = cell[1];
      // The cursor stands past the last column; move explicitly for the next cell.
      if (column == caps.width - 1) placed = false;
    }
  }
  shownValid = true;
  Put(&out, caps.reset);
  int cursorAt = -1;
  for (int t = 0; t < view.rows; ++t) {
    if (ScreenRowAt(t) == picture.cursorRow) cursorAt = t;
  }
  bool visible = picture.cursorVisible && cursorAt >= 0 && picture.cursorColumn >= 0 &&
                 picture.cursorColumn < shownColumns;
  if (visible) PutMove(&out, cursorAt, picture.cursorColumn);
  Put(&out, visible ? caps.cursorShow : caps.cursorHide);
  TerminalWriteAll(STDOUT_FILENO, out.data(), out.size());
  PrepareRestoreBytes(picture.cells);
}

}  // namespace

void TerminalRedrawAfterResize() {
  std::lock_guard<std::mutex> lock(drawMutex);
  if (resizePending && lastPicture.valid && screenOpened && restorePending) Draw(lastPicture);
}

int TerminalResizeFd() { return resizePipe[0]; }

bool TerminalProbe() {
  Probe();
  return caps.usable;
}

const char* TerminalCapability(const char* name) { return caps.usable ? Capability(name) : nullptr; }

const std::string& TerminalKeypadBytes(bool on) { return on ? caps.keypadOnBytes : caps.keypadOffBytes; }

void TerminalWriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

bool TerminalIsScreen() {
  if (!isatty(STDOUT_FILENO)) return false;
  Probe();
  return caps.usable;
}

void TerminalPresent(const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible,
                     bool keepBottomRow) {
  if (!cells || !OpenScreen()) return;
  std::fflush(stdout);
  std::lock_guard<std::mutex> lock(drawMutex);
  std::memcpy(lastPicture.cells, cells, sizeof lastPicture.cells);
  lastPicture.cursorColumn = cursorColumn;
  lastPicture.cursorRow = cursorRow;
  lastPicture.cursorVisible = cursorVisible;
  lastPicture.keepBottomRow = keepBottomRow;
  lastPicture.valid = true;
  Draw(lastPicture);
}

int TerminalShownColumns() {
  Probe();
  std::lock_guard<std::mutex> lock(drawMutex);  // a redraw after a resize may change the size
  int width = caps.width, height = caps.height;
  MeasureSize(&width, &height);
  return width < 80 ? width : 80;
}

void TerminalRestore() {
  // The restore bytes turn the keypad mode off themselves when they are written.
  TerminalRestoreKeyboard(!restorePending && isatty(STDOUT_FILENO));
  if (restorePending) {
    restorePending = 0;
    TerminalWriteAll(STDOUT_FILENO, restoreBytes, static_cast<size_t>(restoreLength));
    // The next present starts from a cleared screen.
    shownValid = false;
    screenOpened = false;
  }
}
