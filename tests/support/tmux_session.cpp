#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/run_program.h"
#include "support/wait.h"

namespace {

// The pane's title once the command has ended. The wrapper sets it after the
// command and its status: when tmux shows it, tmux has taken in all the output
// before it, so the screen is complete.
const char kEndedTitle[] = "kestran-test-command-ended";

std::string Read(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The bytes typed into the pane that its program has not read yet, -1 when the
// pane's terminal cannot be asked.
int UnreadInput(const std::string& tty) {
  int handle = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (handle == -1) return -1;
  int waiting = -1;
  if (ioctl(handle, FIONREAD, &waiting) != 0) waiting = -1;
  close(handle);
  return waiting;
}

}  // namespace

std::string ScreenRow(const std::string& screen, int row) {
  size_t start = 0;
  for (int i = 0; i < row && start != std::string::npos; ++i) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  size_t end = screen.find('\n', start);
  return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool TmuxSession::Available() { return RunShell("command -v tmux >/dev/null 2>&1") == 0; }

bool TmuxSession::Start(const std::string& command, int columns, int rows) {
  socket = ShellQuote(files.File("tmux"));
  statusFile = files.File("status");
  // After the command the pane stays as it left it: its exit status goes to a
  // file, the title says that it ended, and a sleep keeps the pane (a dead pane
  // would get tmux's own notice).
  std::string wrapped = command + "; echo $? >" + ShellQuote(statusFile) +
                        "; printf '\\033]2;%s\\033\\\\' " + kEndedTitle + "; exec sleep 120";
  // The terminal's programs run as a user starts them: the display choice that
  // in-process tests set for themselves (KESTRAN_DISPLAY) is not passed on.
  std::string line = "env -u KESTRAN_DISPLAY tmux -u -S " + socket + " -f /dev/null new-session -d -s main" +
                     " -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                     ShellQuote(wrapped);
  started = RunShell(line) == 0;
  return started;
}

void TmuxSession::Resize(int columns, int rows) {
  RunShell("tmux -S " + socket + " resize-window -t main -x " + std::to_string(columns) + " -y " +
           std::to_string(rows));
}

void TmuxSession::SendKeys(const std::string& keys, bool literal) {
  RunShell("tmux -S " + socket + " send-keys -t main " + (literal ? "-l " : "") + keys);
}

bool TmuxSession::SendLoneEscape() {
  SendKeys("Escape");
  // A command after send-keys comes back once tmux has written the key to the
  // pane's terminal.
  std::string tty = Read("tmux -S " + socket + " display-message -p -t main '#{pane_tty}'");
  if (!tty.empty() && tty.back() == '\n') tty.pop_back();
  if (!WaitUntil(kPatientMs, [&] { return UnreadInput(tty) == 0; })) return false;
  // The program waits 50 ms after an Esc for the rest of a sequence.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return true;
}

std::string TmuxSession::Capture(bool withColours) {
  return Read("tmux -S " + socket + " capture-pane -p " + (withColours ? "-e " : "") + "-t main");
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  return WaitUntil(timeoutMs, [&] { return Capture().find(text) != std::string::npos; }, 50);
}

int TmuxSession::WaitForExit(int timeoutMs) {
  int status = -1;
  bool ended = WaitUntil(timeoutMs, [&] {
    if (Read("tmux -S " + socket + " display-message -p -t main '#{pane_title}'") !=
        std::string(kEndedTitle) + "\n")
      return false;
    std::ifstream in(statusFile);
    return static_cast<bool>(in >> status);
  }, 50);
  return ended ? status : -1;
}

TmuxSession::~TmuxSession() {
  if (!started) return;
  RunShell("tmux -S " + socket + " kill-server >/dev/null 2>&1");
}
