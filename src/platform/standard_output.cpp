#include "platform/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

StandardOutputSink chosenSink = nullptr;

constexpr int kLineBytes = 1024;

// A reader that went away (a closed pipe) must not end the run. Set once and
// kept: the programs the system starts get default signal handling anyway.
void IgnoreBrokenPipe() {
  static bool done = false;
  if (done) return;
  done = true;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

// Write errors (a closed pipe) are not reported: the log holds the same lines.
void WriteAll(const char* bytes, int count) {
  while (count > 0) {
    ssize_t put = write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    count -= static_cast<int>(put);
  }
}

}  // namespace

void StandardOutputLine(const char* hostText, int length) {
  if (chosenSink) {
    chosenSink(hostText, length);
    return;
  }
  IgnoreBrokenPipe();
  // The line and its line feed in one write: SCAN gives a line per new file.
  static char line[kLineBytes];
  if (hostText && length > 0 && length < kLineBytes) {
    std::memcpy(line, hostText, static_cast<size_t>(length));
    line[length] = '\n';
    WriteAll(line, length + 1);
    return;
  }
  if (hostText && length > 0) WriteAll(hostText, length);
  WriteAll("\n", 1);
}

void SetStandardOutputSink(StandardOutputSink sink) { chosenSink = sink; }
