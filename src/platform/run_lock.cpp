// The run lock over flock: the descriptor is kept open while the lock is held
// and is never inherited by the programs the run starts (close-on-exec), so an
// unpacker that outlives the program cannot keep the node locked.
#include "platform/run_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dir_search.h"
#include "platform/files.h"

namespace {

int heldDescriptor = -1;

int OpenLockFile(const char* host) {
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  int fd = open(host, O_RDWR | O_CREAT | flags, 0644);
  // A lock file made by another user may be readable only: flock works on that too.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    int createError = errno;
    fd = open(host, O_RDONLY | flags);
    if (fd < 0 && errno == ENOENT) errno = createError;  // it could not be made: say why
  }
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;  // a pipe or a device is no lock file
    return -1;
  }
  return fd;
}

int ReadHolder(int fd) {
  char text[32];
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  text[got] = 0;
  long pid = std::strtol(text, nullptr, 10);
  return pid > 0 && pid < 0x7FFFFFFF ? static_cast<int>(pid) : 0;
}

void WriteHolder(int fd) {
  char text[32];
  int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
  // A read-only lock file keeps the old number; the lock itself is what counts.
  if (ftruncate(fd, 0) == 0 && pwrite(fd, text, static_cast<size_t>(length), 0) == length) return;
}

}  // namespace

RunLockResult RunLockTry(const char* path, int* holder) {
  *holder = 0;
  if (heldDescriptor != -1) return RunLockResult::Taken;
  char host[kMaxHostPath];
  if (!HostPath(path, host)) {
    errno = ENAMETOOLONG;
    return RunLockResult::Failed;
  }
  int fd = OpenLockFile(host);
  if (fd < 0) return RunLockResult::Failed;
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int error = errno;
    if (error == EWOULDBLOCK) *holder = ReadHolder(fd);
    close(fd);
    errno = error;
    return error == EWOULDBLOCK ? RunLockResult::Busy : RunLockResult::Failed;
  }
  WriteHolder(fd);
  heldDescriptor = fd;
  return RunLockResult::Taken;
}

void RunLockRelease() {
  if (heldDescriptor == -1) return;
  close(heldDescriptor);  // closing the only descriptor ends the lock
  heldDescriptor = -1;
}

bool RunLockHeld() { return heldDescriptor != -1; }
