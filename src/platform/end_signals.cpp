// The handler of SIGTERM, SIGINT and SIGHUP and what it is to clean up. Everything
// it reads is written before it is marked in use, so a signal that comes in the
// middle of a registration sees the slot either whole or not at all. Files are
// registered and forgotten from any thread (BUILD writes lists side by side),
// one at a time under a lock that the handler never takes.
#include "platform/end_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The lists BUILD writes side by side or holds written, and a few more.
constexpr int kFileSlots = 40;
constexpr int kGroupSlots = 64;
constexpr int kWorkSlots = 4;
constexpr int kDirectorySlots = 32;
constexpr int kDirectoryDepth = 8;
constexpr int kPathBytes = 4096;

// Initialised whole at compile time, so the slots stay zero pages that no
// start-up touches until a path is registered in them.
struct FileSlot {
  std::atomic<bool> used{false};  // lock-free, so the handler may read it
  char path[kPathBytes] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);
std::mutex fileSlotsLock;  // registrations and forgets, never the handler
constinit FileSlot files[kFileSlots];
constinit FileSlot directories[kDirectorySlots];
volatile pid_t groups[kGroupSlots];
void (*volatile works[kWorkSlots])(int);

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Removes what the directory open as handle holds, with calls safe in a signal
// handler (the entries are read by getdents64, not readdir). Closes handle.
void EmptyOpenDirectory(int handle, int depth) {
  alignas(8) char entries[2048];
  while (true) {
    long bytes = syscall(SYS_getdents64, handle, entries, sizeof entries);
    if (bytes <= 0) break;
    bool removed = false;
    for (long at = 0; at < bytes;) {
      struct Entry {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const Entry* entry = reinterpret_cast<const Entry*>(entries + at);
      at += entry->length;
      const char* name = entry->name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      if (unlinkat(handle, name, 0) == 0) {
        removed = true;
        continue;
      }
      if (depth <= 0) continue;
      int inner = openat(handle, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      EmptyOpenDirectory(inner, depth - 1);
      if (unlinkat(handle, name, AT_REMOVEDIR) == 0) removed = true;
    }
    // Removing entries while reading may skip some: read again from the start.
    if (removed) lseek(handle, 0, SEEK_SET);
  }
  close(handle);
}

// The groups just killed are given a moment to die, so that none writes
// into a directory after it has been emptied.
void AwaitGroups() {
  for (int round = 0; round < 50; ++round) {
    bool alive = false;
    for (volatile pid_t& group : groups) {
      if (group > 0 && waitpid(group, nullptr, WNOHANG) == 0) alive = true;
    }
    if (!alive) return;
    struct timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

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
  AwaitGroups();
  for (FileSlot& slot : directories) {
    if (!slot.used) continue;
    int handle = open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle >= 0) EmptyOpenDirectory(handle, kDirectoryDepth);
    rmdir(slot.path);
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

void HoldEndSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : kEndSignals) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void ReleaseEndSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : kEndSignals) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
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

void EmptyDirectoryOnEndSignal(const char* absolutePath) {
  if (!absolutePath || absolutePath[0] != '/' || std::strlen(absolutePath) >= kPathBytes) return;
  std::lock_guard<std::mutex> hold(fileSlotsLock);
  for (FileSlot& slot : directories) {
    if (slot.used && std::strcmp(slot.path, absolutePath) == 0) return;
  }
  for (FileSlot& slot : directories) {
    if (slot.used) continue;
    std::memcpy(slot.path, absolutePath, std::strlen(absolutePath) + 1);
    slot.used.store(true);  // after the path: the handler sees the slot whole
    return;
  }
}

void ForgetDirectoryOnEndSignal(const char* absolutePath) {
  if (!absolutePath) return;
  std::lock_guard<std::mutex> hold(fileSlotsLock);
  for (FileSlot& slot : directories) {
    if (slot.used && std::strcmp(slot.path, absolutePath) == 0) slot.used.store(false);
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
