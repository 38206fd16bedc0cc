#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "input/key_port.h"
#include "platform/end_signals.h"
#include "support/held_signal.h"
#include "support/run_program.h"

namespace {

void IdleTick() {}

// A SIGTERM sent to the process while the main flow holds the end signals
// waits for their release even with the keyboard thread running: that thread
// never takes it, so it cannot end the run between two renames.
TEST(KeyPortSignals, TheKeyboardThreadLeavesTheEndSignalsToTheMainFlow) {
  ScratchDir dir;
  std::string file = dir.File("being.tmp");
  dir.Write("being.tmp", "x");
  pid_t child = fork();
  if (child == 0) {
    InstallEndSignals();
    SetTimerTick(IdleTick);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread is running
    RemoveOnEndSignal(file.c_str());
    HoldEndSignals();
    kill(getpid(), SIGTERM);  // to the process: any thread not holding it may take it
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    dir.Write("done", "y");
    ReleaseEndSignals();
    _exit(0);
  }
  ExpectEndedAtTheRelease(child, dir);
}

}  // namespace
