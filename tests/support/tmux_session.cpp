#include "support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/run_program.h"

namespace {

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

}  // namespace

bool TmuxSession::Available() { return RunShell("command -v tmux >/dev/null 2>&1") == 0; }

bool TmuxSession::Start(const std::string& command) {
  static int counter = 0;
  server = "kestran-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // The pane stays after its command ends; a short sleep lets tmux read the
  // last output before the pane is marked dead.
  std::string wrapped = command + "; status=$?; sleep 0.3; exit $status";
  std::string line = "tmux -u -L " + server +
                     " -f /dev/null start-server \\; set-option -g remain-on-exit on \\; "
                     "new-session -d -s main -x 80 -y 25 " +
                     ShellQuote(wrapped);
  started = RunShell(line) == 0;
  return started;
}

void TmuxSession::SendKeys(const std::string& keys, bool literal) {
  RunShell("tmux -L " + server + " send-keys -t main " + (literal ? "-l " : "") + keys);
}

std::string TmuxSession::Capture(bool withColours) {
  return Read("tmux -L " + server + " capture-pane -p " + (withColours ? "-e " : "") + "-t main");
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (Capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int TmuxSession::WaitForExit(int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    std::string state =
        Read("tmux -L " + server + " display-message -p -t main '#{pane_dead} #{pane_dead_status}'");
    if (state.rfind("1 ", 0) == 0) return std::atoi(state.c_str() + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

TmuxSession::~TmuxSession() {
  if (started) RunShell("tmux -L " + server + " kill-server >/dev/null 2>&1");
}
