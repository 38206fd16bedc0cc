// The handler of SIGTERM, SIGINT and SIGHUP and what it is to clean up. Everything
// it reads is written before it is marked in use, so a signal that comes in the
// middle of a registration sees the slot either whole or not at all. Files are
// registered and forgotten from any thread (BUILD writes lists side by side),
// one at a time under a lock that the handler never takes.
#include "platform/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The lists BUILD writes side by side or holds written, and a few more.
constexpr int kFileSlots = 40;
constexpr int kGroupSlots = 64;
constexpr int kWorkSlots = 4;
constexpr int kPathBytes = 4096;

struct FileSlot {
  std::atomic<bool> used{false};  // lock-free, so the handler may read it
  char path[kPathBytes];
};
static_assert(std::atomic<bool>::is_always_lock_free);
std::mutex fileSlotsLock;  // registrations and forgets, never the handler
FileSlot files[kFileSlots];
volatile pid_t groups[kGroupSlots];
void (*volatile works[kWorkSlots])(int);

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void CleanUp(int signalNumber) {
  for (volatile pid_t& group : groups) {
    if (group > 0) {
      kill(-group, SIGKILL);
      kill(group, SIGKILL);
    }
  }
  for (FileSlot& slot : files) {
    if (slot.used) unlink(slot.path);
  }
  for (auto work : works) {
    if (work) work(signalNumber);
  }
}

void EndOnSignal(int signalNumber) {
  int saved = errno;
  CleanUp(signalNumber);
  errno = saved;
  // SA_RESETHAND has put the default action back: the signal, blocked while this
  // runs, ends the process once the handler returns.
  raise(signalNumber);
}

// The absolute form of a host path; false when it does not fit.
bool Absolute(const char* hostPath, char* out) {
  size_t length = std::strlen(hostPath);
  if (hostPath[0] == '/') {
    if (length >= kPathBytes) return false;
    std::memcpy(out, hostPath, length + 1);
    return true;
  }
  if (getcwd(out, kPathBytes) == nullptr) return false;
  size_t base = std::strlen(out);
  if (base + 1 + length >= kPathBytes) return false;
  out[base] = '/';
  std::memcpy(out + base + 1, hostPath, length + 1);
  return true;
}

}  // namespace

void CleanUpBeforeEnd() { CleanUp(0); }

void InstallEndSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signalNumber : kEndSignals) {
    struct sigaction old;
    if (sigaction(signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kEndSignals) sigaddset(&action.sa_mask, other);  // one clean-up at a time
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
  }
}

void RemoveOnEndSignal(const char* hostPath) {
  if (!hostPath || !*hostPath) return;
  std::lock_guard<std::mutex> hold(fileSlotsLock);
  for (FileSlot& slot : files) {
    if (slot.used) continue;
    if (!Absolute(hostPath, slot.path)) return;
    slot.used.store(true);  // after the path: the handler sees the slot whole
    return;
  }
}

void ForgetOnEndSignal(const char* hostPath) {
  if (!hostPath || !*hostPath) return;
  std::lock_guard<std::mutex> hold(fileSlotsLock);
  bool any = false;
  for (const FileSlot& slot : files) any = any || slot.used;
  if (!any) return;
  char path[kPathBytes];
  if (!Absolute(hostPath, path)) return;
  for (FileSlot& slot : files) {
    if (slot.used && std::strcmp(slot.path, path) == 0) slot.used.store(false);
  }
}

void EndGroupOnEndSignal(pid_t group) {
  if (group <= 0) return;
  for (volatile pid_t& slot : groups) {
    if (slot == 0) {
      slot = group;
      return;
    }
  }
}

void ForgetGroupOnEndSignal(pid_t group) {
  for (volatile pid_t& slot : groups) {
    if (slot == group) slot = 0;
  }
}

void AddEndSignalWork(void (*work)(int signalNumber)) {
  for (auto& slot : works) {
    if (slot == work) return;
  }
  for (auto& slot : works) {
    if (!slot) {
      slot = work;
      return;
    }
  }
}
