// The terminal presenter and key decoder, on the terminfo layer of ncurses.
//
// The screen is drawn with the terminal's own capabilities (setupterm, tigetstr,
// tiparm) rather than a curses window: a curses screen would switch to the
// alternate screen and take the picture away when the program ends, while here
// the last picture stays in the terminal, as a DOS program's screen did.
// Keys are decoded from the byte stream with the key capabilities of the terminal
// description plus the common xterm/VT forms, including modifier parameters.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/end_signals.h"

// term.h defines capability macros with everyday names; it comes last and no
// variable below uses those names.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kCells = 80 * 25;
constexpr int kEscapeWaitMs = 50;  // a lone Esc vs the start of a sequence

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

termios savedTermios;
volatile sig_atomic_t keyboardOn = 0;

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

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void WriteBytes(const std::string& bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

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
  if (keyboardOn) out += caps.keypadOffBytes;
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

void InstallHandlers() {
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

bool OpenScreen() {
  Probe();
  if (!caps.usable || !isatty(STDOUT_FILENO)) return false;
  if (!screenOpened) {
    screenOpened = true;
    shownValid = false;
    InstallHandlers();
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
  WriteAll(STDOUT_FILENO, out.data(), out.size());
  PrepareRestoreBytes(picture.cells);
}

// After SIGWINCH, while the program waits for a key: the last picture again at
// the terminal's new size.
void RedrawAfterResize() {
  std::lock_guard<std::mutex> lock(drawMutex);
  if (resizePending && lastPicture.valid && screenOpened && restorePending) Draw(lastPicture);
}

}  // namespace

bool TerminalIsScreen() {
  if (!isatty(STDOUT_FILENO)) return false;
  Probe();
  return caps.usable;
}

bool TerminalHasKeyboard() { return isatty(STDIN_FILENO) != 0; }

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
  if (keyboardOn) {
    if (!restorePending && isatty(STDOUT_FILENO)) WriteBytes(caps.keypadOffBytes);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
    keyboardOn = 0;
  }
  if (restorePending) {
    restorePending = 0;
    WriteAll(STDOUT_FILENO, restoreBytes, static_cast<size_t>(restoreLength));
    // The next present starts from a cleared screen.
    shownValid = false;
    screenOpened = false;
  }
}

// ---- keys -------------------------------------------------------------------

namespace {

struct KeySequence {
  std::string bytes;
  TerminalKey key;
  bool shift;
};
std::vector<KeySequence> keySequences;

// Bytes read from stdin but not decoded yet.
uint8_t pending[256];
int pendingStart = 0, pendingEnd = 0;

void AddSequence(const char* bytes, TerminalKey key, bool shift = false) {
  if (!bytes || !*bytes) return;
  keySequences.push_back({bytes, key, shift});
}

std::once_flag keyTableOnce;

void BuildKeyTableOnce() {
  Probe();
  if (caps.usable) {
    // The terminal's own description first: it wins over the common forms.
    AddSequence(Capability("kcuu1"), TerminalKey::Up);
    AddSequence(Capability("kcud1"), TerminalKey::Down);
    AddSequence(Capability("kcub1"), TerminalKey::Left);
    AddSequence(Capability("kcuf1"), TerminalKey::Right);
    AddSequence(Capability("khome"), TerminalKey::Home);
    AddSequence(Capability("kend"), TerminalKey::End);
    AddSequence(Capability("kpp"), TerminalKey::PageUp);
    AddSequence(Capability("knp"), TerminalKey::PageDown);
    AddSequence(Capability("kich1"), TerminalKey::Insert);
    AddSequence(Capability("kdch1"), TerminalKey::Delete);
    AddSequence(Capability("kent"), TerminalKey::Enter);
    AddSequence(Capability("kcbt"), TerminalKey::Tab, true);
    static const char* const functionKeys[12] = {"kf1", "kf2", "kf3", "kf4",  "kf5",  "kf6",
                                                 "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
    for (int i = 0; i < 12; ++i) {
      AddSequence(Capability(functionKeys[i]), static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + i));
    }
  }
  // Forms sent by xterm, VT220 and the Linux console in either cursor-key mode.
  static const struct {
    const char* bytes;
    TerminalKey key;
  } common[] = {
      {"\033[A", TerminalKey::Up},       {"\033[B", TerminalKey::Down},
      {"\033[C", TerminalKey::Right},    {"\033[D", TerminalKey::Left},
      {"\033OA", TerminalKey::Up},       {"\033OB", TerminalKey::Down},
      {"\033OC", TerminalKey::Right},    {"\033OD", TerminalKey::Left},
      {"\033[H", TerminalKey::Home},     {"\033[F", TerminalKey::End},
      {"\033OH", TerminalKey::Home},     {"\033OF", TerminalKey::End},
      {"\033[1~", TerminalKey::Home},    {"\033[4~", TerminalKey::End},
      {"\033[7~", TerminalKey::Home},    {"\033[8~", TerminalKey::End},
      {"\033[2~", TerminalKey::Insert},  {"\033[3~", TerminalKey::Delete},
      {"\033[5~", TerminalKey::PageUp},  {"\033[6~", TerminalKey::PageDown},
      {"\033OM", TerminalKey::Enter},    {"\033OP", TerminalKey::F1},
      {"\033OQ", TerminalKey::F2},       {"\033OR", TerminalKey::F3},
      {"\033OS", TerminalKey::F4},       {"\033[11~", TerminalKey::F1},
      {"\033[12~", TerminalKey::F2},     {"\033[13~", TerminalKey::F3},
      {"\033[14~", TerminalKey::F4},     {"\033[15~", TerminalKey::F5},
      {"\033[17~", TerminalKey::F6},     {"\033[18~", TerminalKey::F7},
      {"\033[19~", TerminalKey::F8},     {"\033[20~", TerminalKey::F9},
      {"\033[21~", TerminalKey::F10},    {"\033[23~", TerminalKey::F11},
      {"\033[24~", TerminalKey::F12},    {"\033[[A", TerminalKey::F1},
      {"\033[[B", TerminalKey::F2},      {"\033[[C", TerminalKey::F3},
      {"\033[[D", TerminalKey::F4},      {"\033[[E", TerminalKey::F5},
  };
  for (const auto& entry : common) AddSequence(entry.bytes, entry.key);
  AddSequence("\033[Z", TerminalKey::Tab, true);
}

void BuildKeyTable() { std::call_once(keyTableOnce, BuildKeyTableOnce); }

// Waits up to timeoutMs for input on stdin; a resize meanwhile draws the picture
// again and the wait goes on. 1 when input (or its end) is there, 0 when none came.
int WaitForInput(int timeoutMs, short* events) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    int ready = poll(fds, resizePipe[0] >= 0 ? 2 : 1, left < 0 ? 0 : left);
    if (ready < 0 && errno != EINTR) return 0;
    if (ready > 0 && fds[0].revents != 0) {
      *events = fds[0].revents;
      return 1;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drained[64];
      while (read(resizePipe[0], drained, sizeof drained) > 0) {
      }
    }
    if (resizePending) RedrawAfterResize();
    if (left <= 0) return 0;
  }
}

// The next input byte, waiting up to timeoutMs; -1 when none came, -2 when the
// terminal is gone.
int ReadByte(int timeoutMs) {
  if (pendingStart == pendingEnd) {
    pendingStart = pendingEnd = 0;
    short events = 0;
    if (WaitForInput(timeoutMs, &events) == 0) return -1;
    if ((events & POLLIN) == 0) return (events & (POLLHUP | POLLERR | POLLNVAL)) ? -2 : -1;
    ssize_t n = read(STDIN_FILENO, pending, sizeof pending);
    if (n == 0) return -2;
    if (n < 0) return errno == EINTR || errno == EAGAIN ? -1 : -2;
    pendingEnd = static_cast<int>(n);
  }
  return pending[pendingStart++];
}

void UnreadByte() {
  if (pendingStart > 0) --pendingStart;
}

const KeySequence* FindSequence(const std::string& bytes) {
  for (const auto& entry : keySequences) {
    if (entry.bytes == bytes) return &entry;
  }
  return nullptr;
}

// xterm reports modifiers as a last parameter m = 1 + (1 shift, 2 alt, 4 ctrl):
// "ESC [ 1 ; 5 A" is Ctrl+Up, "ESC [ 3 ; 3 ~" Alt+Delete. Returns the sequence
// without it and the modifier value, or 0 when there is none.
int SplitModifier(const std::string& bytes, std::string* base) {
  size_t semicolon = bytes.rfind(';');
  if (bytes.size() < 4 || semicolon == std::string::npos) return 0;
  std::string number = bytes.substr(semicolon + 1, bytes.size() - semicolon - 2);
  if (number.empty() || number.size() > 2) return 0;
  int modifier = std::atoi(number.c_str());
  if (modifier < 1) return 0;
  std::string first = bytes.substr(2, semicolon - 2);
  char final = bytes.back();
  if (final == '~') *base = "\033[" + first + "~";
  else if (first == "1" && (final >= 'P' && final <= 'S')) *base = std::string("\033O") + final;
  else if (first == "1") *base = std::string("\033[") + final;
  else return 0;
  return modifier;
}

bool DecodeSequence(const std::string& bytes, TerminalKeyEvent* event) {
  const KeySequence* found = FindSequence(bytes);
  int modifier = 0;
  if (!found) {
    std::string base;
    modifier = SplitModifier(bytes, &base);
    if (modifier) found = FindSequence(base);
  }
  if (!found) return false;
  event->key = found->key;
  event->shift = found->shift || (modifier > 0 && ((modifier - 1) & 1));
  event->alt = modifier > 0 && ((modifier - 1) & 2);
  event->ctrl = modifier > 0 && ((modifier - 1) & 4);
  return true;
}

// A character typed in the host encoding, from its first byte.
bool DecodeCharacter(int first, TerminalKeyEvent* event) {
  int code = -1;
  if (first < 0x80) {
    code = first;
  } else if (HostCodesetIsUtf8()) {
    int extra = (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : (first & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return false;
    uint32_t codepoint = static_cast<uint32_t>(first) & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
      int next = ReadByte(kEscapeWaitMs);
      if (next < 0) return false;
      if ((next & 0xC0) != 0x80) {
        UnreadByte();
        return false;
      }
      codepoint = (codepoint << 6) | static_cast<uint32_t>(next & 0x3F);
    }
    code = UnicodeToCp866(codepoint);
  } else {
    char text[2] = {static_cast<char>(first), 0};
    char cp866[4];
    if (HostToCp866(text, cp866, sizeof cp866) == 1) code = static_cast<uint8_t>(cp866[0]);
  }
  if (code < 0x20 || code == 0x7F) return false;
  event->key = TerminalKey::Character;
  event->character = static_cast<uint8_t>(code);
  return true;
}

// Control bytes: Enter, Tab, Backspace, and Ctrl+letter as the letter with ctrl.
bool DecodeControl(int byte, TerminalKeyEvent* event) {
  if (byte == '\r' || byte == '\n') event->key = TerminalKey::Enter;
  else if (byte == '\t') event->key = TerminalKey::Tab;
  else if (byte == 0x7F || byte == 0x08) event->key = TerminalKey::Backspace;
  else if (byte >= 1 && byte <= 26) {
    event->key = TerminalKey::Character;
    event->character = static_cast<uint8_t>('a' + byte - 1);
    event->ctrl = true;
  } else {
    return false;
  }
  return true;
}

// After ESC: a lone Esc, a key sequence (CSI or SS3), or Alt with a key.
bool DecodeEscape(TerminalKeyEvent* event) {
  int next = ReadByte(kEscapeWaitMs);
  if (next < 0) {
    event->key = TerminalKey::Escape;
    return true;
  }
  if (next == 0x1B) {
    UnreadByte();
    event->key = TerminalKey::Escape;
    return true;
  }
  if (next == '[' || next == 'O') {
    std::string bytes = "\033";
    bytes += static_cast<char>(next);
    int c = ReadByte(kEscapeWaitMs);
    if (c < 0) {
      // ESC and "[" alone: Alt+[ (or Alt+O).
      event->key = TerminalKey::Character;
      event->character = static_cast<uint8_t>(next);
      event->alt = true;
      return true;
    }
    bytes += static_cast<char>(c);
    if (next == '[' && c == '[') {  // Linux console F1-F5: ESC [ [ letter
      int letter = ReadByte(kEscapeWaitMs);
      if (letter >= 0) bytes += static_cast<char>(letter);
    } else if (next == '[') {
      // Parameters and intermediates up to the final byte 40h-7Eh.
      while (c >= 0x20 && c < 0x40 && bytes.size() < 32) {
        c = ReadByte(kEscapeWaitMs);
        if (c < 0) break;
        bytes += static_cast<char>(c);
      }
    }
    return DecodeSequence(bytes, event);
  }
  TerminalKeyEvent inner;
  if (DecodeControl(next, &inner) || DecodeCharacter(next, &inner)) {
    *event = inner;
    event->alt = true;
    return true;
  }
  return false;
}

}  // namespace

void TerminalKeyboardOn() {
  if (keyboardOn || !isatty(STDIN_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  termios raw = savedTermios;
  // No echo, no line editing, bytes as typed; Ctrl+C still ends the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return;
  keyboardOn = 1;
  Probe();
  BuildKeyTable();
  InstallHandlers();
  if (caps.usable && isatty(STDOUT_FILENO)) WriteBytes(caps.keypadOnBytes);
}

void TerminalKeyboardOff() {
  if (!keyboardOn) return;
  if (caps.usable && isatty(STDOUT_FILENO)) WriteBytes(caps.keypadOffBytes);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
  keyboardOn = 0;
}

int TerminalPollKey(TerminalKeyEvent* event, int timeoutMs) {
  if (!event || !isatty(STDIN_FILENO)) return -1;
  BuildKeyTable();
  int wait = timeoutMs;
  for (;;) {
    *event = TerminalKeyEvent{};
    int byte = ReadByte(wait);
    if (byte == -2) return -1;
    if (byte < 0) return 0;
    bool decoded = byte == 0x1B ? DecodeEscape(event)
                                : DecodeControl(byte, event) || DecodeCharacter(byte, event);
    if (decoded) return 1;
    // Something undecodable: look at what else has arrived, without waiting again.
    wait = 0;
  }
}
