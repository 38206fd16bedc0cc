// Emptying a directory through descriptors: openat with O_NOFOLLOW, fstatat
// without following, unlinkat.
#include "platform/own_directory.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dir_search.h"
#include "platform/files.h"

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The host path without trailing "/": with one, lstat and O_NOFOLLOW would
// follow a link named by the rest. False when path is not representable.
bool HostPathOfName(const char* path, char* host) {
  if (!HostPath(path, host)) return false;
  size_t length = std::strlen(host);
  while (length > 1 && host[length - 1] == '/') host[--length] = 0;
  return true;
}

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

void ClearAt(int directory, bool (*keep)(const char* name), int depthLeft);

// Removes the entry name of the open directory: a file or a link at once, a
// directory after its contents (when depth is left).
void RemoveAt(int directory, const char* name, int depthLeft) {
  struct stat info;
  if (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlinkat(directory, name, 0);
    return;
  }
  if (unlinkat(directory, name, AT_REMOVEDIR) == 0 || depthLeft <= 0) return;
  int inner = openat(directory, name, kDirectoryFlags);
  if (inner < 0) return;
  ClearAt(inner, nullptr, depthLeft - 1);  // closes inner
  unlinkat(directory, name, AT_REMOVEDIR);
}

// Empties the open directory and closes its descriptor.
void ClearAt(int directory, bool (*keep)(const char* name), int depthLeft) {
  int listing = dup(directory);
  DIR* stream = listing < 0 ? nullptr : fdopendir(listing);
  if (stream == nullptr) {
    if (listing >= 0) close(listing);
    close(directory);
    return;
  }
  while (struct dirent* entry = readdir(stream)) {
    if (IsDotEntry(entry->d_name)) continue;
    if (keep != nullptr && keep(entry->d_name)) continue;
    RemoveAt(directory, entry->d_name, depthLeft);
  }
  closedir(stream);
  close(directory);
}

}  // namespace

DirectoryTrust CheckOwnDirectory(const char* path) {
  char host[kMaxHostPath];
  if (!HostPathOfName(path, host)) return DirectoryTrust::Missing;
  struct stat info;
  if (lstat(host, &info) != 0) return DirectoryTrust::Missing;
  if (S_ISLNK(info.st_mode)) return DirectoryTrust::SymbolicLink;
  if (!S_ISDIR(info.st_mode)) return DirectoryTrust::NotADirectory;
  if (info.st_uid != geteuid() && info.st_uid != 0) return DirectoryTrust::OtherOwner;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return DirectoryTrust::WritableByOthers;
  return DirectoryTrust::Trusted;
}

void MakeOwnDirectory(const char* path) {
  char host[kMaxHostPath];
  if (HostPath(path, host)) mkdir(host, 0700);
}

int ClearOwnDirectory(const char* path, bool (*keep)(const char* name), int maxDepth) {
  char host[kMaxHostPath];
  if (!HostPathOfName(path, host)) return -1;
  int directory = open(host, kDirectoryFlags);
  if (directory < 0) return -1;
  // Checked again on the descriptor itself: what is emptied is the directory
  // that was opened, whatever has been put under its name since.
  struct stat info;
  if (fstat(directory, &info) != 0 || (info.st_uid != geteuid() && info.st_uid != 0) ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(directory);
    return -1;
  }
  ClearAt(directory, keep, maxDepth);
  return 0;
}
