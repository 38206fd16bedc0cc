// The terminal's key decoder: raw mode on stdin, and the byte stream decoded
// into key events with the key capabilities of the terminal description plus
// the common xterm/VT forms, including modifier parameters.
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/terminal_link.h"

namespace {

constexpr int kEscapeWaitMs = 50;  // a lone Esc vs the start of a sequence
constexpr size_t kLongestSequence = 128;

// Raw mode: the terminal's settings before it, put back by TerminalRestore too
// (also from signal handlers, so only tcsetattr and write are used there).
termios savedTermios;
volatile sig_atomic_t keyboardOn = 0;

void WriteBytes(const std::string& bytes) {
  TerminalWriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

struct KeySequence {
  std::string bytes;
  TerminalKey key;
  bool shift;
};
std::vector<KeySequence> keySequences;

// Bytes read from stdin but not decoded yet.
uint8_t pending[256];
int pendingStart = 0, pendingEnd = 0;

// Bytes given to TerminalDecodeBytes, read instead of stdin while it decodes.
const uint8_t* givenBytes = nullptr;
int givenLength = 0, givenAt = 0;

void AddSequence(const char* bytes, TerminalKey key, bool shift = false) {
  if (!bytes || !*bytes) return;
  keySequences.push_back({bytes, key, shift});
}

std::once_flag keyTableOnce;

void BuildKeyTableOnce() {
  if (TerminalProbe()) {
    // The terminal's own description first: it wins over the common forms.
    AddSequence(TerminalCapability("kcuu1"), TerminalKey::Up);
    AddSequence(TerminalCapability("kcud1"), TerminalKey::Down);
    AddSequence(TerminalCapability("kcub1"), TerminalKey::Left);
    AddSequence(TerminalCapability("kcuf1"), TerminalKey::Right);
    AddSequence(TerminalCapability("khome"), TerminalKey::Home);
    AddSequence(TerminalCapability("kend"), TerminalKey::End);
    AddSequence(TerminalCapability("kpp"), TerminalKey::PageUp);
    AddSequence(TerminalCapability("knp"), TerminalKey::PageDown);
    AddSequence(TerminalCapability("kich1"), TerminalKey::Insert);
    AddSequence(TerminalCapability("kdch1"), TerminalKey::Delete);
    AddSequence(TerminalCapability("kent"), TerminalKey::Enter);
    AddSequence(TerminalCapability("kcbt"), TerminalKey::Tab, true);
    static const char* const functionKeys[12] = {"kf1", "kf2", "kf3", "kf4",  "kf5",  "kf6",
                                                 "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
    for (int i = 0; i < 12; ++i) {
      AddSequence(TerminalCapability(functionKeys[i]), static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + i));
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
    int resizeFd = TerminalResizeFd();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resizeFd, POLLIN, 0}};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    int ready = poll(fds, resizeFd >= 0 ? 2 : 1, left < 0 ? 0 : left);
    if (ready < 0 && errno != EINTR) return 0;
    if (ready > 0 && fds[0].revents != 0) {
      *events = fds[0].revents;
      return 1;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drained[64];
      while (read(resizeFd, drained, sizeof drained) > 0) {
      }
    }
    TerminalRedrawAfterResize();
    if (left <= 0) return 0;
  }
}

// The next input byte, waiting up to timeoutMs; -1 when none came, -2 when the
// terminal is gone.
int ReadByte(int timeoutMs) {
  if (givenBytes != nullptr) return givenAt < givenLength ? givenBytes[givenAt++] : -1;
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
  if (givenBytes != nullptr) {
    if (givenAt > 0) --givenAt;
    return;
  }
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
      // Parameters and intermediates up to the final byte 40h-7Eh. A sequence
      // no key sends (a long report) is taken whole, up to kLongestSequence
      // bytes, so that its rest is not typed as characters.
      while (c >= 0x20 && c < 0x40 && bytes.size() < kLongestSequence) {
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

// One key from its first byte (and the bytes after it that belong to it).
bool DecodeKey(int byte, TerminalKeyEvent* event) {
  return byte == 0x1B ? DecodeEscape(event) : DecodeControl(byte, event) || DecodeCharacter(byte, event);
}

}  // namespace

int TerminalDecodeBytes(const uint8_t* bytes, int length, TerminalKeyEvent* events, int capacity) {
  BuildKeyTable();
  givenBytes = bytes;
  givenLength = bytes != nullptr && length > 0 ? length : 0;
  givenAt = 0;
  int count = 0;
  while (count < capacity && givenAt < givenLength) {
    TerminalKeyEvent event;
    if (DecodeKey(ReadByte(0), &event)) events[count++] = event;
  }
  givenBytes = nullptr;
  return count;
}

bool TerminalHasKeyboard() { return isatty(STDIN_FILENO) != 0; }

bool TerminalKeyboardIsOn() { return keyboardOn != 0; }

void TerminalRestoreKeyboard(bool writeKeypadOff) {
  if (!keyboardOn) return;
  if (writeKeypadOff) WriteBytes(TerminalKeypadBytes(false));
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
  keyboardOn = 0;
}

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
  bool usable = TerminalProbe();
  BuildKeyTable();
  TerminalInstallHandlers();
  if (usable && isatty(STDOUT_FILENO)) WriteBytes(TerminalKeypadBytes(true));
}

void TerminalKeyboardOff() {
  if (!keyboardOn) return;
  TerminalRestoreKeyboard(TerminalProbe() && isatty(STDOUT_FILENO));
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
    if (DecodeKey(byte, event)) return 1;
    // Something undecodable: look at what else has arrived, without waiting again.
    wait = 0;
  }
}
