#include "platform/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

StandardOutputSink chosenSink = nullptr;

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
  // A reader that went away (a closed pipe) must not end the run.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous);
  if (hostText && length > 0) WriteAll(hostText, length);
  WriteAll("\n", 1);
  sigaction(SIGPIPE, &previous, nullptr);
}

void SetStandardOutputSink(StandardOutputSink sink) { chosenSink = sink; }
