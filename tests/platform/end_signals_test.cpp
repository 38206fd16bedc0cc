#include "platform/end_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/held_signal.h"
#include "support/run_program.h"

namespace {

// A signal that comes while the end signals are held waits for their release:
// what runs between (the second of two renames) is done, and the clean-up
// still removes the registered file and ends the process by that signal.
TEST(EndSignals, AHeldSignalEndsTheProcessAtItsRelease) {
  ScratchDir dir;
  std::string file = dir.File("being.tmp");
  std::string marker = dir.File("done");
  dir.Write("being.tmp", "x");
  pid_t child = fork();
  if (child == 0) {
    InstallEndSignals();
    RemoveOnEndSignal(file.c_str());
    HoldEndSignals();
    raise(SIGTERM);
    dir.Write("done", "y");
    ReleaseEndSignals();
    _exit(0);
  }
  ExpectEndedAtTheRelease(child, dir);
}

}  // namespace
