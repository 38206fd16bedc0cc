#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kStartMs = 20000;

uint32_t Big32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (pid <= 0) return;
  kill(pid, stopSignal);
  if (stopSignal != SIGKILL) Wait(5000);  // time to clean up after itself
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int ChildProcess::Wait(int timeoutMs) {
  for (int waited = 0; pid > 0 && waited <= timeoutMs; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool ToolPresent(const char* tool) {
  return RunShell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}

// Everything the child needs is made before the fork (the test program has threads).
bool XServer::Start(const std::string& screen, const std::string& fbdir) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  std::string fd = std::to_string(pipeFds[1]);
  std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                   "-nolisten", "tcp"};
  if (!fbdir.empty()) {
    argv.push_back("-fbdir");
    argv.push_back(fbdir.c_str());
  }
  argv.push_back(nullptr);
  int quiet = open("/dev/null", O_WRONLY);
  process.stopSignal = SIGTERM;  // Xvfb then removes its lock file and socket
  process.pid = fork();
  if (process.pid == 0) {
    close(pipeFds[0]);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp("Xvfb", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(quiet);
  close(pipeFds[1]);
  std::string number;
  pollfd wait{pipeFds[0], POLLIN, 0};
  char c;
  while (poll(&wait, 1, kStartMs) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  display = number.empty() ? -1 : std::atoi(number.c_str());
  return display >= 0;
}

int XServer::Tool(const std::string& command, const ScratchDir& dir, std::string* out) const {
  int code = RunShell(DisplaySetting() + " timeout 20 " + command + " >" +
                      ShellQuote(dir.File("xtool.out")) + " 2>&1");
  if (out != nullptr) *out = dir.Read("xtool.out");
  return code;
}

bool ReadXwdScreen(const std::string& path, ScreenPixels* screen) {
  std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 100) return false;
  uint32_t headerSize = Big32(bytes, 0), width = Big32(bytes, 16), height = Big32(bytes, 20);
  uint32_t lsbFirst = Big32(bytes, 28) == 0, bitsPerPixel = Big32(bytes, 44);
  uint32_t bytesPerLine = Big32(bytes, 48), colours = Big32(bytes, 76);
  size_t start = headerSize + static_cast<size_t>(colours) * 12;
  if (bitsPerPixel != 32 || width > 4096 || height > 4096 ||
      start + static_cast<size_t>(bytesPerLine) * height > bytes.size())
    return false;
  screen->width = static_cast<int>(width);
  screen->height = static_cast<int>(height);
  screen->pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start + y * bytesPerLine + x * 4);
      uint32_t v = lsbFirst ? (p[0] | (p[1] << 8) | (p[2] << 16)) : ((p[1] << 16) | (p[2] << 8) | p[3]);
      screen->pixels[static_cast<size_t>(y) * width + x] = v & 0xFFFFFF;
    }
  return true;
}
