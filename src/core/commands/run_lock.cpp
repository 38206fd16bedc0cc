// The run lock's waiting, its limits and its messages; platform/run_lock.h
// holds the lock itself.
#include "core/commands/run_lock.h"

#include <chrono>
#include <cstdlib>

#include "config/config.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/run_lock.h"
#include "platform/strings.h"

namespace {

constexpr int kDefaultWaitSeconds = 600;
constexpr int kPollMilliseconds = 50;
// A holder that has not yet written its number gets this long before the
// waiting line is shown without it.
constexpr int kHolderGraceMilliseconds = 1000;

int depth = 0;
char lockPath[kMaxHostPath + 8];
char problem[kMessageBufferSize];

int WaitSeconds() {
  long seconds = EnvironmentNumber("KESTRAN_LOCK_WAIT", 0, kDefaultWaitSeconds);
  return seconds > 86400 ? 86400 : static_cast<int>(seconds);
}

const char* HolderText(int holder, char* number) {
  return holder > 0 ? FormatDecimal(number, holder) : "?";
}

// The problem text without its line break, for a notice; the console gets it whole.
void KeepProblem(const char* message) {
  int out = 0;
  for (int i = 0; message[i] && message[i] != '\n' && message[i] != '\r' && out < kMessageBufferSize - 1; ++i) {
    problem[out++] = message[i];
  }
  problem[out] = 0;
}

void Report(int message, const char* work, const char* second, const char* third = "",
            const char* fourth = "", bool show = true) {
  FormatMessage(messageBuffer, LangEntry(message), work, second, third, fourth);
  KeepProblem(messageBuffer);
  if (show) ConsoleWrite(messageBuffer, 12);
}

void ReportUnusable(const char* work, bool show) {
  Report(kLangRunLockUnusable, work, lockPath, FileErrorText(LastFileError()), "", show);
}

RunLockResult TryOnce(int* holder) { return RunLockTry(RunLockPath(), holder); }

// Waits for the holder to let the lock go; true when it was taken.
bool WaitForLock(const char* work, int holder) {
  int limit = WaitSeconds();
  char number[16];
  if (limit == 0) {
    Report(kLangRunLockBusy, work, HolderText(holder, number), lockPath);
    return false;
  }
  auto start = std::chrono::steady_clock::now();
  bool shown = false;
  for (;;) {
    int elapsed = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (!shown && (holder > 0 || elapsed >= kHolderGraceMilliseconds)) {
      FormatMessage(messageBuffer, LangEntry(kLangRunLockWaiting), work, HolderText(holder, number));
      ConsoleWrite(messageBuffer, 14);
      shown = true;
    }
    if (elapsed >= limit * 1000) {
      char seconds[16];
      Report(kLangRunLockGaveUp, work, HolderText(holder, number), lockPath, FormatDecimal(seconds, limit));
      return false;
    }
    if (EscapeRequested()) {
      KeyState.escPressed = 0;
      Report(kLangRunLockStopped, work, HolderText(holder, number));
      return false;
    }
    SleepMilliseconds(kPollMilliseconds);
    int now = 0;
    RunLockResult result = TryOnce(&now);
    if (result == RunLockResult::Taken) return true;
    if (result == RunLockResult::Failed) {
      ReportUnusable(work, true);
      return false;
    }
    if (now > 0) holder = now;
  }
}

}  // namespace

const char* RunLockPath() {
  const char* areaInfo = Config.areaInfo && *Config.areaInfo ? Config.areaInfo : nullptr;
  const char* base = areaInfo ? areaInfo : "kestran2";
  lockPath[0] = 0;
  int room = static_cast<int>(sizeof lockPath) - 6;
  if (base[0] != '/' && startDir[0] && StringLength(startDir) + 1 + StringLength(base) < room) {
    StringCopy(lockPath, startDir);
    if (lockPath[StringLength(lockPath) - 1] != '/') StringAppend(lockPath, "/");
  }
  if (StringLength(lockPath) + StringLength(base) < room) StringAppend(lockPath, base);
  StringAppend(lockPath, ".lock");
  return lockPath;
}

namespace {

// Takes the lock for work; waits for another holder only when wait is set,
// and shows what kept it only then (a Try words it for its caller alone).
bool TakeLock(const char* work, bool wait) {
  if (depth > 0) {
    ++depth;
    return true;
  }
  int holder = 0;
  RunLockResult result = TryOnce(&holder);
  if (result == RunLockResult::Failed) {
    ReportUnusable(work, wait);
    return false;
  }
  if (result == RunLockResult::Busy) {
    char number[16];
    if (!wait) {
      Report(kLangRunLockBusy, work, HolderText(holder, number), lockPath, "", false);
      return false;
    }
    if (!WaitForLock(work, holder)) return false;
  }
  depth = 1;
  return true;
}

}  // namespace

bool TakeRunLock(const char* work) { return TakeLock(work, true); }

bool TryRunLock(const char* work) { return TakeLock(work, false); }

void ReleaseRunLock() {
  if (depth == 0) return;
  if (--depth == 0) RunLockRelease();
}

const char* RunLockProblem() { return problem; }
