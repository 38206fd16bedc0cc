// A virtual X server (Xvfb) for tests of the real window: the server picks a
// free display number itself (-displayfd), so suites running side by side never
// meet, and it is ended with SIGTERM so that it removes its lock and socket.
// Also the X client tools (xdotool) run on it, and its screen read back from the
// frame buffer file it keeps.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.h"

// A child process, ended with stopSignal when the test leaves before it ended.
struct ChildProcess {
  pid_t pid = -1;
  int stopSignal = 9;  // SIGKILL
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();
  // Exit code (128 + the signal for one a signal ended, as the shell says), or -1
  // when it did not end within timeoutMs (it is left running).
  int Wait(int timeoutMs);
};

// True when the program is on PATH.
bool ToolPresent(const char* tool);

struct XServer {
  ChildProcess process;
  int display = -1;  // the number the server chose, -1 before Start
  // Starts Xvfb with one screen of the size ("800x600x24"); with fbdir set the
  // screen is kept there as the XWD file Xvfb_screen0. False when it did not start.
  bool Start(const std::string& screen, const std::string& fbdir = "");
  // "DISPLAY=:n", for an environment or a shell command line.
  std::string DisplaySetting() const { return "DISPLAY=:" + std::to_string(display); }
  // An X client command line (xdotool ...) run on this display, ended when it
  // takes longer than a wait for a child program may (support/wait.h);
  // its exit code, with its output in *out (captured through a file in dir).
  int Tool(const std::string& command, const ScratchDir& dir, std::string* out = nullptr) const;
};

// Starts kestran2 with the words in dir on the server's display, without a
// terminal (stdin /dev/null, stdout and stderr to dir/run.out), with the extra
// environment settings ("NAME=value") given; the child is ended when *child goes.
void StartKestranOn(const XServer& server, const std::string& dir,
                    const std::vector<std::string>& words,
                    const std::vector<std::string>& settings, ChildProcess* child);

// A screen as 0x00RRGGBB pixels.
struct ScreenPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads Xvfb's XWD frame buffer file (32 bits per pixel); false when it is not
// (yet) one.
bool ReadXwdScreen(const std::string& path, ScreenPixels* screen);
