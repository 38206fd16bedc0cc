// Reading one host directory into a sorted table of CP866 entries.
#include "platform/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/short_names.h"
#include "platform/strings.h"

namespace {

// How one directory entry is listed; false leaves it out.
bool Classify(int directoryFd, const char* hostName, LinkRule rule, struct stat* info,
              bool* isDirectory) {
  if (fstatat(directoryFd, hostName, info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(info->st_mode)) {
    *isDirectory = true;
    return true;
  }
  *isDirectory = false;
  if (rule == LinkRule::ListAsFiles) return true;
  if (S_ISLNK(info->st_mode) && fstatat(directoryFd, hostName, info, 0) != 0) return false;
  if (rule == LinkRule::FollowAll && S_ISDIR(info->st_mode)) {
    *isDirectory = true;
    return true;
  }
  return S_ISREG(info->st_mode);  // links to directories, pipes, devices: not listed
}

bool NameSortsBefore(const std::string& a, const std::string& b) {
  int order = CompareNoCase(a.c_str(), b.c_str());
  if (order != 0) return order < 0;
  return a < b;  // names that differ only in case: a fixed order
}

bool SortsBefore(const DirEntry& a, const DirEntry& b) { return NameSortsBefore(a.name, b.name); }

// The host form of a CP866 directory path ("" = the current directory).
bool HostDirectory(const char* directory, char* host) {
  if (directory == nullptr || directory[0] == 0) {
    std::strcpy(host, ".");
    return true;
  }
  return HostPath(directory, host);
}

// The CP866 form of a listed name; false when it has none or is too long.
bool ListedName(const char* hostName, char* name, int size) {
  return HostToCp866(hostName, name, size) >= 0 && StringLength(name) <= 259;
}

}  // namespace

bool HostPath(const char* path, char* host) {
  if (path == nullptr || path[0] == 0) return false;
  return Cp866ToHost(path, host, kMaxHostPath) >= 0;
}

void SplitLastComponent(const char* path, std::string* directory, std::string* last) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    directory->clear();
    *last = path;
    return;
  }
  directory->assign(path, static_cast<size_t>(slash - path + 1));
  *last = slash + 1;
}

bool MatchMask(const char* name, const char* mask) {
  if (std::strcmp(mask, "*.*") == 0) return true;
  // Iterative glob with one back-tracking point: linear for masks with one "*".
  const char* starMask = nullptr;
  const char* starName = nullptr;
  while (*name != 0) {
    if (*mask == '*') {
      starMask = ++mask;
      starName = name;
    } else if (*mask == '?' ||
               (*mask != 0 && FoldCase(static_cast<uint8_t>(*mask)) ==
                                  FoldCase(static_cast<uint8_t>(*name)))) {
      ++mask;
      ++name;
    } else if (starMask != nullptr) {
      mask = starMask;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == 0;
}

void DosDateTime(int64_t seconds, uint16_t* date, uint16_t* time) {
  time_t stamp = static_cast<time_t>(seconds);
  struct tm local;
  if (localtime_r(&stamp, &local) == nullptr || local.tm_year + 1900 < 1980) {
    *date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00
    *time = 0;
    return;
  }
  if (local.tm_year + 1900 > 2107) {
    *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
  *date = static_cast<uint16_t>(((local.tm_year + 1900 - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                local.tm_mday);
  *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
}

int ReadDirectory(const char* directory, LinkRule rule, std::vector<DirEntry>* entries,
                  std::vector<UnlistableEntry>* unlistable, bool directoriesOnly) {
  entries->clear();
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  DIR* stream = opendir(host);
  if (stream == nullptr) return -1;
  int directoryFd = dirfd(stream);
  char name[1024];
  while (struct dirent* item = readdir(stream)) {
    const char* hostName = item->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) continue;
    struct stat info;
    bool isDirectory = false;
    if (directoriesOnly && item->d_type == DT_REG) {
      info = {};  // listed, as Classify would list it, but its details are not wanted
    } else if (!Classify(directoryFd, hostName, rule, &info, &isDirectory)) {
      continue;
    }
    if (!ListedName(hostName, name, sizeof name)) {
      if (unlistable != nullptr) unlistable->push_back({hostName, isDirectory});
      continue;
    }
    DirEntry entry;
    entry.name = name;
    if (isDirectory) entry.attributes |= kAttributeDirectory;
    if (name[0] == '.') entry.attributes |= kAttributeHidden;
    DosDateTime(static_cast<int64_t>(info.st_mtime), &entry.date, &entry.time);
    if (!isDirectory) {
      uint64_t size = static_cast<uint64_t>(info.st_size);
      entry.sizeHigh = static_cast<uint32_t>(size >> 32);
      // Sizes are 32 bits wherever stored: 4 GiB or more reads as 4294967295,
      // the same value FileLength gives.
      entry.sizeLow = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    }
    entries->push_back(std::move(entry));
  }
  closedir(stream);
  std::sort(entries->begin(), entries->end(), SortsBefore);
  MakeShortNames(entries);
  return 0;
}

int ReadDirectoryNames(const char* directory, std::vector<std::string>* names) {
  names->clear();
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  DIR* stream = opendir(host);
  if (stream == nullptr) return -1;
  char name[1024];
  while (struct dirent* item = readdir(stream)) {
    const char* hostName = item->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) continue;
    if (ListedName(hostName, name, sizeof name)) names->push_back(name);
  }
  closedir(stream);
  std::sort(names->begin(), names->end(), NameSortsBefore);
  return 0;
}
