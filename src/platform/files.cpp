// File and directory services over POSIX: handles are the host's descriptors.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/end_signals.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

// Opens an existing file for reading only: every file the program opens so is
// only read (the program writes new files and renames them into place), and a
// file of another user, a running program or a read-only mount opens all the
// same. Directories and pipes are refused (a read would hang or mean nothing);
// onlyRegular also refuses devices.
int OpenExisting(const char* hostPath, bool onlyRegular) {
  int fd = open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info;
  bool usable = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISFIFO(info.st_mode) &&
                !S_ISSOCK(info.st_mode) && (!onlyRegular || S_ISREG(info.st_mode));
  if (!usable) {
    close(fd);
    errno = EISDIR;  // present but not a file to open: no case-insensitive retry
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The exact name when it exists, else its case-insensitive match on disk.
int OpenNoCase(const char* path, bool onlyRegular) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  int fd = OpenExisting(host, onlyRegular);
  if (fd >= 0 || errno != ENOENT) return fd;
  char resolved[kMaxHostPath];
  if (ResolvePathNoCase(path, resolved, sizeof resolved) != 0) return -1;
  if (!HostPath(resolved, host)) return -1;
  return OpenExisting(host, onlyRegular);
}

// lstat does not follow a link, so a dangling link counts as present: ResolvePathNoCase then
// returns its name as given instead of searching the directory.
bool Exists(const char* host) {
  struct stat info;
  return lstat(host, &info) == 0;
}

// The names of the held directory, read when a lookup first needs them: at
// first only their hashes, which tell most lookups (of names not there in any
// case) their answer in 4 bytes a name; the names themselves once a lookup
// finds its hash among them.
struct NameIndex {
  bool held = false;
  bool read = false;
  bool readable = false;
  bool namesRead = false;
  std::string directory;
  std::vector<uint32_t> hashes;    // FoldedHash of each name, sorted
  std::vector<std::string> names;  // sorted by CompareNoCase, then bytes
};
NameIndex heldNames;

// The directory's names in listing order, or those of them that may equal
// last by CompareNoCase: the held table, or a fresh reading. Null when the
// directory cannot be read.
const std::vector<std::string>* DirectoryNames(const std::string& directory, const std::string& last,
                                               std::vector<std::string>* fresh) {
  if (!heldNames.held || directory != heldNames.directory) {
    return ReadDirectoryNames(directory.c_str(), fresh) == 0 ? fresh : nullptr;
  }
  if (!heldNames.read) {
    heldNames.readable = ReadDirectoryNameHashes(directory.c_str(), &heldNames.hashes) == 0;
    heldNames.read = true;
  }
  if (!heldNames.readable || heldNames.namesRead) return heldNames.readable ? &heldNames.names : nullptr;
  if (!std::binary_search(heldNames.hashes.begin(), heldNames.hashes.end(), FoldedHash(last.c_str()))) {
    return fresh;  // empty: no name of the directory is last in any case
  }
  heldNames.readable = ReadDirectoryNames(directory.c_str(), &heldNames.names) == 0;
  heldNames.namesRead = true;
  std::vector<uint32_t>().swap(heldNames.hashes);
  return heldNames.readable ? &heldNames.names : nullptr;
}

// The first name in listing order equal to last by CompareNoCase, or null. The
// listing is sorted by CompareNoCase first, so that is the first not below it.
const std::string* FirstNoCaseMatch(const std::vector<std::string>& names, const std::string& last) {
  // With README, Readme and zeta listed, a search for "readme" lands on README: the first two are
  // equal by CompareNoCase, and the byte order puts the capitals first.
  auto found = std::lower_bound(names.begin(), names.end(), last,
                                [](const std::string& name, const std::string& wanted) {
                                  return CompareNoCase(name.c_str(), wanted.c_str()) < 0;
                                });
  // lower_bound gives the place where the name would stand, so without a match it is the end or a
  // greater name.
  if (found == names.end() || CompareNoCase(found->c_str(), last.c_str()) != 0) return nullptr;
  return &*found;
}

// The rename that put a file in place is on the disk once its directory is:
// after a power loss the name holds either the old file or the new one.
void SyncDirectoryOf(const char* host) {
  std::string directory = host;
  size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (fsync(fd) != 0 && errno == EINTR) {
  }
  close(fd);
}

}  // namespace

void HoldNameIndex(const char* directory) {
  // Dropping first means that holding the same directory again leads to a new reading; a null
  // directory leaves nothing held.
  DropNameIndex();
  heldNames.held = directory != nullptr;
  if (directory != nullptr) heldNames.directory = directory;
}

void DropNameIndex() {
  heldNames.held = false;
  heldNames.read = false;
  heldNames.readable = false;
  heldNames.namesRead = false;
  heldNames.directory.clear();
  std::vector<uint32_t>().swap(heldNames.hashes);
  std::vector<std::string>().swap(heldNames.names);
}

int ResolvePathNoCase(const char* path, char* resolved, int size) {
  char host[kMaxHostPath];
  if (!HostPath(path, host) || size <= 0) return -1;
  int length = StringLength(path);
  if (Exists(host)) {
    if (length >= size) return -1;
    StringCopy(resolved, path);
    return 0;
  }
  std::string directory;
  std::string last;
  SplitLastComponent(path, &directory, &last);
  if (last.empty()) return -1;
  std::vector<std::string> fresh;
  const std::vector<std::string>* names = DirectoryNames(directory, last, &fresh);
  if (names == nullptr) return -1;
  const std::string* match = FirstNoCaseMatch(*names, last);
  if (match == nullptr) return -1;
  if (directory.size() + match->size() >= static_cast<size_t>(size)) return -1;
  StringCopy(resolved, directory.c_str());
  StringAppend(resolved, match->c_str());
  return 0;
}

int FileOpen(const char* path) { return OpenNoCase(path, false); }

int LongFileOpen(const char* path) { return OpenNoCase(path, true); }

int UnpackedFileOpen(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  if (!Exists(host)) {
    char resolved[kMaxHostPath];
    if (ResolvePathNoCase(path, resolved, sizeof resolved) != 0 || !HostPath(resolved, host)) return -1;
  }
  // O_NOFOLLOW refuses a link in the last component in the same step that opens the file, leaving
  // no gap between a check and the open.
  int fd = open(host, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  // The open descriptor is examined, not the name, so the answer holds for the very file that will
  // be read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int FileCreate(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  return open(host, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
}

bool IsSpecialFile(const char* path) {
  char host[kMaxHostPath];
  struct stat info;
  if (!HostPath(path, host) || stat(host, &info) != 0) return false;
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool IsDirectory(const char* path) {
  char host[kMaxHostPath];
  struct stat info;
  return HostPath(path, host) && stat(host, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileIdentity(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return std::string();
  char resolved[PATH_MAX];
  if (realpath(host, resolved) != nullptr) return resolved;
  std::string directory = host;
  size_t slash = directory.rfind('/');
  std::string name = slash == std::string::npos ? directory : directory.substr(slash + 1);
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
  if (realpath(directory.c_str(), resolved) == nullptr) return host;
  std::string identity = resolved;
  if (identity.back() != '/') identity += '/';
  return identity + name;
}

int FileOpenAppend(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  // With O_APPEND the system moves to the end at each write, so several writers of one log do not
  // overwrite each other. O_NONBLOCK makes the open of a pipe without a reader fail instead of
  // wait.
  int fd = open(host, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  // As FileOpen: no pipe or socket, whose writes could block or mean nothing.
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int FileCreateTemporary(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  // Registered before it exists: a signal that comes once it does finds it to
  // remove, whichever thread the handler runs on.
  RemoveOnEndSignal(host);
  int handle = open(host, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (handle == -1) {
    ForgetOnEndSignal(host);
    return -1;
  }
  PauseWhenTestsAsk("KESTRAN_TEST_CREATED_PAUSE_MS");
  return handle;
}

void FileKeepOnSignal(const char* path) {
  char host[kMaxHostPath];
  // The registered path was made absolute from the directory current at that time. A relative path
  // must therefore be given here in the same spelling and from the same directory, or it matches
  // no slot.
  if (HostPath(path, host)) ForgetOnEndSignal(host);
}

// May give fewer bytes than asked for; 0 means the end of the file. A read interrupted by a signal
// is repeated.
int FileRead(int handle, void* buffer, int count) {
  if (handle < 0 || count < 0) return -1;
  ssize_t got;
  do {
    got = read(handle, buffer, static_cast<size_t>(count));
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<int>(got);
}

int FileWrite(int handle, const void* buffer, int count) {
  if (handle < 0 || count < 0) return -1;
  const char* bytes = static_cast<const char*>(buffer);
  int written = 0;
  while (written < count) {
    ssize_t put = write(handle, bytes + written, static_cast<size_t>(count - written));
    if (put < 0 && errno == EINTR) continue;
    // If 600 of 1000 bytes went out before the disk filled up, the result is 600, not -1, so
    // callers must compare it with count. A put of 0 also ends the loop, which could otherwise
    // spin.
    if (put <= 0) return written > 0 ? written : -1;
    written += static_cast<int>(put);
  }
  return written;
}

int FileCommit(int handle) {
  if (handle < 0) return -1;
  int result;
  do {
    result = fsync(handle);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : -1;
}

int FileClose(int handle) {
  if (handle < 0) return -1;
  // Not repeated after EINTR: Linux has released the descriptor by then, and its number may
  // already belong to another file.
  return close(handle) == 0 ? 0 : -1;
}

int FileSeek(int handle, uint32_t position) {
  if (handle < 0) return -1;
  return lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0 ? -1 : 0;
}

uint32_t FileTell(int handle) {
  off_t position = handle < 0 ? -1 : lseek(handle, 0, SEEK_CUR);
  if (position < 0) return 0;
  // Positions beyond 32 bits are capped, not wrapped: 5 GiB gives 4294967295. A failure gives 0,
  // the same as the start of the file.
  return position > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(position);
}

uint32_t FileLength(int handle) {
  if (handle < 0) return 0;
  off_t end = lseek(handle, 0, SEEK_END);
  lseek(handle, 0, SEEK_SET);
  if (end < 0) return 0;
  return end > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

int FileDelete(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  // Forgotten first, and even when unlink fails; a stale slot would let a signal remove a later
  // file of the same name.
  ForgetOnEndSignal(host);
  return unlink(host) == 0 ? 0 : -1;
}

bool FileIsNewer(const char* path, const char* other) {
  char host[kMaxHostPath];
  char otherHost[kMaxHostPath];
  struct stat info, otherInfo;
  if (!HostPath(path, host) || !HostPath(other, otherHost)) return false;
  if (stat(host, &info) != 0 || stat(otherHost, &otherInfo) != 0) return false;
  // Nanoseconds decide only within the same second; equal times give false both ways round.
  if (info.st_mtim.tv_sec != otherInfo.st_mtim.tv_sec) return info.st_mtim.tv_sec > otherInfo.st_mtim.tv_sec;
  return info.st_mtim.tv_nsec > otherInfo.st_mtim.tv_nsec;
}

int FileStampOf(const char* path, FileStamp* stamp) {
  *stamp = FileStamp{};
  char host[kMaxHostPath];
  struct stat info;
  if (!HostPath(path, host) || stat(host, &info) != 0) return -1;
  stamp->device = static_cast<uint64_t>(info.st_dev);
  stamp->inode = static_cast<uint64_t>(info.st_ino);
  stamp->size = static_cast<uint64_t>(info.st_size);
  stamp->modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return 0;
}

bool SameFileStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified;
}

void FileSetAttributes(const char*, uint8_t) {
  // Permissions on a multi-user host belong to the files' owners: nothing to change.
}

int FileRename(const char* oldPath, const char* newPath) {
  char oldHost[kMaxHostPath];
  char newHost[kMaxHostPath];
  if (!HostPath(oldPath, oldHost) || !HostPath(newPath, newHost)) return -1;
  if (rename(oldHost, newHost) != 0) return -1;
  ForgetOnEndSignal(oldHost);
  SyncDirectoryOf(newHost);
  return 0;
}

int ReplacementTarget(const char* path, char* target, int size) {
  char host[kMaxHostPath];
  if (!HostPath(path, host) || size <= 0) return -1;
  struct stat info;
  // A path that does not exist yet is its own target, so a new file can be made the same way.
  if (lstat(host, &info) != 0 || !S_ISLNK(info.st_mode)) {
    if (StringLength(path) >= size) return -1;
    StringCopy(target, path);
    return 0;
  }
  // A link: the file at its end, or for a dangling one the name it points to.
  char resolved[kMaxHostPath];
  if (realpath(host, resolved) == nullptr) {
    std::string link = host;
    char pointed[kMaxHostPath];
    ssize_t n = readlink(host, pointed, sizeof pointed - 1);
    if (n <= 0) return -1;
    // readlink writes no final zero; the byte for it was held back in the size passed.
    pointed[n] = 0;
    std::string whole = pointed;
    if (pointed[0] != '/') {
      size_t slash = link.rfind('/');
      // A relative link counts from its own directory: lists/all pointing to ../data/all gives
      // lists/../data/all.
      whole = (slash == std::string::npos ? std::string() : link.substr(0, slash + 1)) + pointed;
    }
    if (whole.size() >= sizeof resolved) return -1;
    std::memcpy(resolved, whole.c_str(), whole.size() + 1);
  }
  return HostToCp866(resolved, target, size) < 0 ? -1 : 0;
}

int FileCreateReplacement(const char* target, char* temporary, int size) {
  // Four bytes for ".new" and one for the final zero: a target of 8 bytes needs a size of 13.
  if (StringLength(target) + 5 > size) return -1;
  StringAppend(StringCopy(temporary, target), ".new");
  // A link left under the ".new" name is removed, never written through.
  char newHost[kMaxHostPath];
  struct stat left;
  // lstat sees the link itself; the create below would follow it and empty the file it points to.
  if (HostPath(temporary, newHost) && lstat(newHost, &left) == 0 && S_ISLNK(left.st_mode)) unlink(newHost);
  int handle = FileCreateTemporary(temporary);
  if (handle == -1) return -1;
  char host[kMaxHostPath];
  struct stat info;
  if (HostPath(target, host) && stat(host, &info) == 0 && S_ISREG(info.st_mode)) {
    // The rename puts this file in the target's place, so it needs the target's mode; fchmod,
    // unlike open, is not narrowed by the umask.
    fchmod(handle, info.st_mode & 07777);
  }
  return handle;
}

int FileLinkTo(const char* target, const char* linkPath) {
  char targetHost[kMaxHostPath];
  char linkHost[kMaxHostPath];
  if (!HostPath(target, targetHost) || !HostPath(linkPath, linkHost)) return -1;
  return symlink(targetHost, linkHost) == 0 ? 0 : -1;
}

void DirMake(const char* path) {
  char host[kMaxHostPath];
  if (HostPath(path, host)) mkdir(host, 0777);
}

int DirRemove(const char* path) {
  char host[kMaxHostPath];
  if (!HostPath(path, host)) return -1;
  return rmdir(host) == 0 ? 0 : -1;
}

void DirChange(const char* path) {
  char host[kMaxHostPath];
  if (HostPath(path, host) && chdir(host) != 0) {
    // Callers check nothing; the directory stays as it was.
  }
}

int DirGetCurrent(char* buffer, int size) {
  if (size <= 0) return -1;
  buffer[0] = 0;
  char host[kMaxHostPath];
  if (getcwd(host, sizeof host) == nullptr) return -1;
  if (HostToCp866(host, buffer, size) < 0) {
    buffer[0] = 0;
    return -1;
  }
  return 0;
}

// Ask directly after the failure: any later library call may change errno, and a success does not
// reset it to 0.
int LastFileError() { return errno; }

const char* FileErrorText(int error) {
  if (error == 0) return "";
  if (error < 0) return "the write was not completed";
  // The C library's texts are ASCII, so they are CP866 as they stand.
  static thread_local char text[128];  // one a thread: lists are written side by side
  const char* message = strerror_r(error, text, sizeof text);
  return message ? message : "";
}

void GetDate(DateRecord* date) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  date->year = static_cast<uint16_t>(local.tm_year + 1900);
  date->month = static_cast<uint8_t>(local.tm_mon + 1);
  date->day = static_cast<uint8_t>(local.tm_mday);
}

void GetTime(TimeRecord* time) {
  struct timespec now;
  // One clock reading supplies both the second and its hundredths, so they cannot disagree at a
  // turn of the second.
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  time->hour = static_cast<uint8_t>(local.tm_hour);
  time->minute = static_cast<uint8_t>(local.tm_min);
  // A leap second may come as 60 and is given as 59.
  time->second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // 987654321 ns gives 98; the result stays within 0 to 99.
  time->hundredths = static_cast<uint8_t>(now.tv_nsec / 10000000);
}
