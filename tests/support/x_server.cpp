/*
 * Starts a virtual X server and the program under test as child processes, runs X client tools on
 * that server and decodes its frame buffer file into pixels. XServer::Start() must succeed first:
 * it stores the display number that DisplaySetting() hands to StartKestranOn() and Tool(). Both
 * kinds of child live in a ChildProcess, whose pid is positive only while there is a child left to
 * reap. ReadXwdScreen() needs no running server, only the file.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/wait.h"

namespace {

// The bytes go through uint8_t so that values from 0x80 up are not sign-extended. The caller makes
// sure that four bytes exist at the offset.
uint32_t Big32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace

ChildProcess::~ChildProcess() {
  // After a failed fork pid is -1, and kill(-1, ...) would signal every process the user may
  // reach.
  if (pid <= 0) return;
  kill(pid, stopSignal);
  if (stopSignal != SIGKILL) Wait(5000);  // time to clean up after itself
  // Wait() sets pid to -1 once it has reaped the child, so a positive pid here means that it
  // outlived the five seconds, or that SIGKILL was asked for from the start.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int ChildProcess::Wait(int timeoutMs) {
  if (pid <= 0) return -1;
  int status = 0;
  if (!WaitUntil(timeoutMs, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
  // The child is reaped and its number may be used again, so forgetting it keeps the destructor
  // from signalling a stranger. A second Wait() gives -1. A child ended by SIGTERM (15) gives 143.
  pid = -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StartKestranOn(const XServer& server, const std::string& dir,
                    const std::vector<std::string>& words,
                    const std::vector<std::string>& extra, ChildProcess* child) {
  // SDL's libraries keep memory to the end, which the leak checker would report.
  std::vector<std::string> settings = {server.DisplaySetting(), "KESTRAN_PAUSE_MS=10",
                                       "ASAN_OPTIONS=detect_leaks=0"};
  settings.insert(settings.end(), extra.begin(), extra.end());
  // The comparison takes in the "=", so a setting for DISPLAY does not hide a variable whose name
  // merely starts that way.
  auto named = [&](const std::string& name) {
    for (const std::string& setting : settings)
      if (setting.compare(0, name.size() + 1, name + "=") == 0) return true;
    return false;
  };
  // Inherited variables come last and only under names not yet set, so the values above win.
  // KESTRAN_DISPLAY is passed on only when extra gives it.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string name(*variable, std::strcspn(*variable, "="));
    if (name != "KESTRAN_DISPLAY" && !named(name)) settings.push_back(*variable);
  }
  // The pointers lead into the strings of settings, so they are taken only once that vector has
  // stopped growing.
  std::vector<char*> environment;
  for (std::string& setting : settings) environment.push_back(setting.data());
  environment.push_back(nullptr);
  std::vector<std::string> argumentTexts = {KESTRAN_BINARY};
  argumentTexts.insert(argumentTexts.end(), words.begin(), words.end());
  std::vector<char*> arguments;
  for (std::string& argument : argumentTexts) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  int input = open("/dev/null", O_RDONLY);
  int output = open((dir + "/run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  child->pid = fork();
  if (child->pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execve(KESTRAN_BINARY, arguments.data(), environment.data());
    _exit(127);
  }
  close(input);
  close(output);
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
  // With this copy of the write end open, a server that died early would never give end of file,
  // and the loop below would sit out its whole limit.
  close(pipeFds[1]);
  std::string number;
  pollfd wait{pipeFds[0], POLLIN, 0};
  char c;
  while (poll(&wait, 1, kPatientMs) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  // No digit read, through a failed exec or a timeout, means no display.
  display = number.empty() ? -1 : std::atoi(number.c_str());
  return display >= 0;
}

int XServer::Tool(const std::string& command, const ScratchDir& dir, std::string* out) const {
  int code = RunShell(DisplaySetting() + " timeout " + std::to_string(kPatientMs / 1000) + " " + command + " >" +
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
  // A file shorter than its header promises, such as one still being written, is turned down here,
  // before *screen is touched. Pixels start after the header and 12 bytes per colour: 160 + 256 *
  // 12 = 3232.
  if (bitsPerPixel != 32 || width > 4096 || height > 4096 ||
      start + static_cast<size_t>(bytesPerLine) * height > bytes.size())
    return false;
  screen->width = static_cast<int>(width);
  screen->height = static_cast<int>(height);
  screen->pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Rows are bytesPerLine apart, which may be more than width * 4. The bytes 33 22 11 00 with
      // the low byte first, or 00 11 22 33 otherwise, both give 0x112233.
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start + y * bytesPerLine + x * 4);
      uint32_t v = lsbFirst ? (p[0] | (p[1] << 8) | (p[2] << 16)) : ((p[1] << 16) | (p[2] << 8) | p[3]);
      screen->pixels[static_cast<size_t>(y) * width + x] = v & 0xFFFFFF;
    }
  return true;
}
