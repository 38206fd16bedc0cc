#include "input/key_port.h"

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "input/scan_codes.h"
#include "platform/end_signals.h"

namespace {

// Room for a burst of fast typing (a key is two to six bytes) taken from the window at once.
constexpr int kPortCapacity = 4096;
constexpr int kTickMs = 20;
constexpr int kReadChunk = 32;

std::mutex portMutex;
std::condition_variable portChanged;
KeyInput portBytes[kPortCapacity];
int portStart = 0, portCount = 0;

// Index 0 is the oldest byte and the slot wraps: with portStart 254, index 3 is slot 1. Callers
// hold portMutex.
KeyInput& PortAt(int index) { return portBytes[(portStart + index) % kPortCapacity]; }

const KeySource* attached = nullptr;
// The attached source's escapeWaiting, for the keyboard thread.
std::atomic<bool (*)()> attachedEscape{nullptr};
std::atomic<bool (*)()> attachedClose{nullptr};
// True while nothing is attached, so ThreadLoop and SourcePump do not read.
std::atomic<bool> ended{true};
std::atomic<void (*)()> tick{nullptr};

std::thread keyboardThread;
std::atomic<bool> stopThread{false};
bool exitHandlerSet = false;

// A source the main flow reads is asked only for what the port has room for, so
// that nothing taken from it is dropped.
void ReadInto(const KeySource* source, int timeoutMs) {
  KeyInput chunk[kReadChunk];
  int room = kReadChunk;
  if (!source->anyThread) room = std::min(kReadChunk, kPortCapacity - PortPending());
  if (room <= 0) return;
  int n = source->read(chunk, room, timeoutMs);
  if (n < 0) {
    ended = true;
    PortWake();
  } else if (n > 0) {
    PortPush(chunk, n);
  }
}

void RunTick() {
  // One load into a local, so a tick cleared between the test and the call cannot become a null
  // call.
  void (*work)() = tick;
  if (work) work();
}

void ThreadLoop(const KeySource* source) {
  // SIGTERM, SIGINT and SIGHUP are taken on the main flow only: there holding
  // them keeps two renames together, and the clean-up never runs beside it.
  HoldEndSignals();
  while (!stopThread) {
    if (source && !ended) {
      ReadInto(source, kTickMs);
    } else {
      std::unique_lock<std::mutex> lock(portMutex);
      portChanged.wait_for(lock, std::chrono::milliseconds(kTickMs), [] { return stopThread.load(); });
    }
    RunTick();
  }
}

void StopThread() {
  if (!keyboardThread.joinable()) return;
  stopThread = true;
  PortWake();
  keyboardThread.join();
  // Cleared after the join, or the next thread would leave its loop at once.
  stopThread = false;
}

// The thread runs while a threaded source is attached or the timer ticks.
void UpdateThread() {
  const KeySource* threadSource = attached && attached->anyThread ? attached : nullptr;
  bool wanted = threadSource || tick.load() != nullptr;
  StopThread();
  if (!wanted) return;
  if (!exitHandlerSet) {
    exitHandlerSet = true;
    std::atexit(StopThread);
  }
  // A host that cannot start one more thread leaves the keys unread (and Esc
  // unnoticed) instead of ending the run.
  try {
    keyboardThread = std::thread(ThreadLoop, threadSource);
  } catch (const std::system_error&) {
  }
}

}  // namespace

void PortPush(const KeyInput* inputs, int count) {
  {
    std::lock_guard<std::mutex> lock(portMutex);
    if (count <= 0 || portCount + count > kPortCapacity) return;
    for (int i = 0; i < count; ++i) PortAt(portCount + i) = inputs[i];
    portCount += count;
  }
  portChanged.notify_all();
}

bool PortPop(KeyInput* input) {
  std::lock_guard<std::mutex> lock(portMutex);
  if (portCount == 0) return false;
  *input = PortAt(0);
  portStart = (portStart + 1) % kPortCapacity;
  --portCount;
  return true;
}

bool PortPeek(int offset, KeyInput* input) {
  std::lock_guard<std::mutex> lock(portMutex);
  if (offset < 0 || offset >= portCount) return false;
  *input = PortAt(offset);
  return true;
}

int PortPending() {
  std::lock_guard<std::mutex> lock(portMutex);
  return portCount;
}

bool PortWait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(portMutex);
  if (portCount == 0 && timeoutMs > 0) {
    // No predicate, so PortWake also ends the wait; the count below decides the result.
    portChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs));
  }
  return portCount > 0;
}

void PortWake() { portChanged.notify_all(); }

void PortClear() {
  std::lock_guard<std::mutex> lock(portMutex);
  portStart = portCount = 0;
}

bool PortTakeEscape() {
  std::lock_guard<std::mutex> lock(portMutex);
  int escape = -1;
  for (int i = 0; i < portCount && escape < 0; ++i) {
    if (PortAt(i).code == kScanEsc) escape = i;
  }
  if (escape < 0) return false;
  // Keep the releases (and what follows the Esc) in their order.
  KeyInput kept[kPortCapacity];
  int keptCount = 0;
  for (int i = 0; i < portCount; ++i) {
    const KeyInput& input = PortAt(i);
    bool press = (input.code & 0x80) == 0;
    // With 1Eh 9Eh 01h 81h waiting, escape is 2: the press 1Eh goes, and 9Eh 01h 81h stay.
    if (i >= escape || !press) kept[keptCount++] = input;
  }
  portStart = 0;
  portCount = keptCount;
  for (int i = 0; i < keptCount; ++i) portBytes[i] = kept[i];
  return true;
}

void SourceAttach(const KeySource* source) {
  SourceDetach();
  attached = source;
  attachedEscape = source ? source->escapeWaiting : nullptr;
  attachedClose = source ? source->closeRequested : nullptr;
  ended = source == nullptr;
  // The source is set up and ended is cleared before UpdateThread, since the new thread may read
  // at once.
  if (source && source->attach) source->attach();
  UpdateThread();
}

void SourceDetach() {
  if (!attached) return;
  const KeySource* source = attached;
  // Cleared first, so UpdateThread starts at most a thread that only ticks.
  attached = nullptr;
  attachedEscape = nullptr;
  attachedClose = nullptr;
  UpdateThread();  // the thread stops reading before the source goes
  if (source->detach) source->detach();
  ended = true;
}

const KeySource* AttachedSource() { return attached; }

bool SourceEnded() { return ended; }

bool SourceCloseRequested() {
  bool (*closeRequested)() = attachedClose;
  return closeRequested != nullptr && closeRequested();
}

bool SourceEscapeWaiting() {
  bool (*escapeWaiting)() = attachedEscape;
  return escapeWaiting != nullptr && escapeWaiting();
}

bool SourceBytesWaiting() {
  return attached != nullptr && !attached->anyThread && attached->bytesWaiting != nullptr && attached->bytesWaiting();
}

void SourcePump(int timeoutMs) {
  if (!attached || attached->anyThread || ended) return;
  ReadInto(attached, timeoutMs);
  RunTick();
}

void SetTimerTick(void (*work)()) {
  if (tick == work) return;
  tick = work;
  UpdateThread();
}
