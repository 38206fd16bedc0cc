/*
 * Gives callers that hold CP866 paths access to the host's sleep, environment and file-system
 * calls. A path taken in goes through ToHost before the file system sees it, and CanonicalPath
 * hands its result back through FromHost, so a name that fails to convert ends in -1 or false.
 * HomeDirectory and IsFileSystemRoot build on CanonicalPath, both pause lengths on
 * EnvironmentNumber. PrepareHostProcess changes process-wide settings instead.
 */
#include "platform/host.h"

#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

constexpr int kDefaultPauseMs = 3000;

// The host form of a CP866 path; false when it cannot be represented.
bool ToHost(const char* path, std::string* out) {
  char buffer[kMaxHostPath];
  if (Cp866ToHost(path, buffer, sizeof buffer) < 0) return false;
  *out = buffer;
  return true;
}

int FromHost(const std::string& path, char* out, int size) {
  return HostToCp866(path.c_str(), out, size);
}

}  // namespace

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // 2500 ms becomes 2 s and 500000000 ns; the remainder keeps the second field below the one
  // billion nanosleep accepts. A restart sleeps only what was left, since nanosleep writes that
  // back into wait.
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // nanosleep is restarted after signals so the pause keeps its length.
  while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
  }
}

long EnvironmentNumber(const char* name, long least, long fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  long number = std::strtol(value, &end, 10);
  // strtol stops at the first character it cannot use, so "250ms" leaves end at "m" and yields
  // fallback.
  return *end != 0 || number < least ? fallback : number;
}

void PauseWhenTestsAsk(const char* variable) {
  long ms = EnvironmentNumber(variable, 0, 0);
  // Capped at one minute before the cast, so a huge long cannot be cut to a wrong int.
  SleepMilliseconds(ms > 60000 ? 60000 : static_cast<int>(ms));
}

int ErrorPauseMilliseconds() {
  long ms = EnvironmentNumber("KESTRAN_PAUSE_MS", 0, kDefaultPauseMs);
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

int CanonicalPath(const char* path, char* out, int size) {
  if (!path || !*path || !out || size <= 0) return -1;
  std::string host;
  if (!ToHost(path, &host)) return -1;
  std::error_code ec;
  // Made absolute first, because weakly_canonical may leave a relative path relative when none of
  // its parts exist.
  std::filesystem::path absolute = std::filesystem::absolute(host, ec);
  if (ec) return -1;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
  if (ec) return -1;
  std::string text = canonical.lexically_normal().string();
  // weakly_canonical keeps a trailing separator of the input ("/tmp/x/").
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return FromHost(text, out, size);
}

int HomeDirectory(char* out, int size) {
  const char* home = std::getenv("HOME");
  std::string hostHome;
  if (home && *home) {
    hostHome = home;
  } else {
    passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) return -1;
    hostHome = entry->pw_dir;
  }
  char cp866[kMaxHostPath];
  // The host form is turned into CP866 because CanonicalPath expects that; a home directory
  // without a CP866 form gives -1.
  if (FromHost(hostHome, cp866, sizeof cp866) < 0) return -1;
  return CanonicalPath(cp866, out, size);
}

bool IsFileSystemRoot(const char* path) {
  char canonical[kMaxHostPath];
  if (CanonicalPath(path, canonical, sizeof canonical) < 0) return false;
  return std::strcmp(canonical, "/") == 0;
}

namespace {

// The device of the file, or of the directory a new file of that name goes to.
bool DeviceOf(const char* path, dev_t* device) {
  std::string host;
  if (!path || !*path || !ToHost(path, &host)) return false;
  struct stat info;
  // lstat looks at a link itself, as a rename moves the link and not its target.
  if (lstat(host.c_str(), &info) == 0) {
    *device = info.st_dev;
    return true;
  }
  size_t slash = host.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/", "/tmp/a.txt" gives "/tmp".
  std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  if (stat(directory.c_str(), &info) != 0) return false;
  *device = info.st_dev;
  return true;
}

}  // namespace

int OnOneFileSystem(const char* first, const char* second) {
  dev_t a, b;
  if (!DeviceOf(first, &a) || !DeviceOf(second, &b)) return -1;
  return a == b ? 1 : 0;
}

bool FileSystemFull(const char* path) {
  std::string host;
  if (!path || !ToHost(path, &host)) return false;
  struct statvfs info;
  if (statvfs(host.c_str(), &info) != 0) return false;
  // Some file systems report zero inodes in total; without the f_files test they would count as
  // full.
  return info.f_bavail == 0 || (info.f_files > 0 && info.f_favail == 0);
}

bool IsSymbolicLink(const char* path) {
  std::string host;
  if (!path || !ToHost(path, &host)) return false;
  struct stat info;
  return lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void PrepareHostProcess() {
  // The signal's default action ends the process; ignored, the write fails with EFBIG.
  signal(SIGXFSZ, SIG_IGN);
  InstallEndSignals();
  EndCleanlyWithoutMemory();
  MapLargeBlocksApart();
}
