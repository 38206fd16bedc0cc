// Reading one host directory into a sorted table of CP866 entries.
#include "platform/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/short_names.h"
#include "platform/strings.h"
#include "platform/work_pool.h"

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

// A name's place in the sort: its first eight folded bytes packed into one
// number, so that most comparisons need no other memory.
struct SortKey {
  uint64_t head;   // folded bytes 0..7, big-endian, zero after the end
  uint32_t index;  // the item it belongs to
};

uint64_t FoldedHead(const char* name) {
  uint64_t head = 0;
  for (int b = 0; b < 8 && name[b] != 0; ++b) head |= static_cast<uint64_t>(FoldCase(static_cast<uint8_t>(name[b]))) << (56 - 8 * b);
  return head;
}

// CompareNoCase from byte 8 on of two names whose first eight folded bytes
// are equal (and hold no end), then byte values for names that differ only in case.
bool TailBelow(const char* a, const char* b) {
  for (size_t i = 8;; ++i) {
    uint8_t x = FoldCase(static_cast<uint8_t>(a[i]));
    uint8_t y = FoldCase(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y;
    if (x == 0) break;
  }
  return std::strcmp(a, b) < 0;
}

// Sorts the items by CompareNoCase of their names and, for names that differ
// only in case, by byte value: the first bytes folded once per name instead
// of at every step, the rest folded as the comparisons reach it.
template <class Item, class NameOf>
void SortByName(std::vector<Item>* items, NameOf nameOf) {
  size_t count = items->size();
  if (count < 2) return;
  std::vector<SortKey> keys(count);
  for (size_t i = 0; i < count; ++i) keys[i] = {FoldedHead(nameOf((*items)[i])), static_cast<uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.head != b.head) return a.head < b.head;
    const char* x = nameOf((*items)[a.index]);
    const char* y = nameOf((*items)[b.index]);
    if ((a.head & 0xFF) == 0) return std::strcmp(x, y) < 0;  // both shorter than eight bytes
    return TailBelow(x, y);
  });
  // Each item moved to its place along the cycles of the permutation, so the
  // table is never held twice (a flat directory of a million files).
  for (size_t start = 0; start < count; ++start) {
    if (keys[start].index == start) continue;
    Item held = std::move((*items)[start]);
    size_t at = start;
    while (true) {
      size_t from = keys[at].index;
      keys[at].index = static_cast<uint32_t>(at);
      if (from == start) {
        (*items)[at] = std::move(held);
        break;
      }
      (*items)[at] = std::move((*items)[from]);
      at = from;
    }
  }
}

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

// DOS packed date and time of a host time stamp, in local time, clamped.
void ConvertDosDateTime(int64_t seconds, uint16_t* date, uint16_t* time) {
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
  // The files of a directory often share their second: the last conversion
  // is kept, as local time is read once per process anyway.
  static thread_local int64_t lastSeconds = 0;
  static thread_local uint16_t lastDate = 0, lastTime = 0;
  static thread_local bool held = false;
  if (held && seconds == lastSeconds) {
    *date = lastDate;
    *time = lastTime;
    return;
  }
  ConvertDosDateTime(seconds, date, time);
  lastSeconds = seconds;
  lastDate = *date;
  lastTime = *time;
  held = true;
}

namespace {

// The size and kind of an entry from its status.
void TakeSizeAndKind(const struct stat& info, bool isDirectory, DirEntry* entry) {
  entry->attributes = static_cast<uint8_t>(entry->attributes & ~kAttributeDirectory);
  if (isDirectory) entry->attributes |= kAttributeDirectory;
  entry->sizeHigh = 0;
  entry->sizeLowExact = 0;
  if (!isDirectory) {
    uint64_t size = static_cast<uint64_t>(info.st_size);
    entry->sizeHigh = static_cast<uint32_t>(size >> 32);
    entry->sizeLowExact = static_cast<uint32_t>(size);
  }
}

// The size, date and kind of an entry from its status.
void TakeDetails(const struct stat& info, bool isDirectory, DirEntry* entry) {
  TakeSizeAndKind(info, isDirectory, entry);
  DosDateTime(static_cast<int64_t>(info.st_mtime), &entry->date, &entry->time);
}

}  // namespace

namespace {

constexpr uint32_t kTextBlock = 1u << kDirTextBlockBits;

// A text block of its own pages, so that freeing it gives them back at once
// whichever thread's heap the table was made in: the blocks after the first,
// which only a directory of thousands of names fills.
char* NewTextBlock() {
  void* block = mmap(nullptr, kTextBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) ExitOutOfMemory(kTextBlock);
  return static_cast<char*>(block);
}

}  // namespace

void DirTextBlockFree::operator()(char* block) const {
  if (mapped) munmap(block, kTextBlock);
  else std::free(block);
}

uint32_t AddDirText(DirText* text, const char* bytes, size_t length) {
  if (text->blocks.empty()) {
    char* first = static_cast<char*>(std::malloc(kTextBlock));
    if (first == nullptr) ExitOutOfMemory(kTextBlock);
    text->blocks.emplace_back(first, DirTextBlockFree{false});
    text->blocks.back()[0] = 0;  // offset 0: the empty string
    text->used = 1;
  }
  if (length == 0) return 0;
  if (kTextBlock - text->used < length + 1) {
    text->blocks.emplace_back(NewTextBlock());
    text->used = 0;
  }
  uint32_t offset = static_cast<uint32_t>((text->blocks.size() - 1) << kDirTextBlockBits) + text->used;
  char* at = text->blocks.back().get() + text->used;
  std::memcpy(at, bytes, length);
  at[length] = 0;
  text->used += static_cast<uint32_t>(length + 1);
  return offset;
}

size_t GivenBackTableLeast() {
  static const size_t least = static_cast<size_t>(EnvironmentNumber("KESTRAN_GIVE_BACK_LEAST", 1, 8192));
  return least;
}

void GiveBackEntries(const std::vector<DirEntry>& entries, size_t to, uintptr_t* givenTo) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t begin = reinterpret_cast<uintptr_t>(entries.data());
  // The page the entries begin in is kept: it may hold what lies before them.
  if (*givenTo < begin) *givenTo = (begin + page - 1) & ~(page - 1);
  if (to > entries.size()) to = entries.size();
  uintptr_t end = (begin + to * sizeof(DirEntry)) & ~(page - 1);
  if (end <= *givenTo) return;
  madvise(reinterpret_cast<void*>(*givenTo), end - *givenTo, MADV_DONTNEED);
  *givenTo = end;
}

const char* DirHostName(const DirTable& table, const DirEntry& entry) {
  const char* name = DirName(table, entry);
  return entry.hasHostName ? name + std::strlen(name) + 1 : name;
}

DirEntry* AddDirEntry(DirTable* table, const char* name, const char* hostName) {
  DirEntry entry;
  size_t length = std::strlen(name);
  if (hostName == nullptr) {
    entry.name = AddDirText(&table->text, name, length);
  } else {
    // Both names in one piece, so the host name is found right after the name.
    size_t hostLength = std::strlen(hostName);
    char joined[2048];
    std::memcpy(joined, name, length + 1);
    std::memcpy(joined + length + 1, hostName, hostLength);
    entry.name = AddDirText(&table->text, joined, length + 1 + hostLength);
    entry.hasHostName = 1;
  }
  table->entries.push_back(entry);
  return &table->entries.back();
}

const char* ExtensionOf(const char* path) {
  const char* dot = "";
  for (const char* p = path; *p; p++) {
    if (*p == '/') dot = "";
    else if (*p == '.') dot = p;
  }
  return dot;
}

size_t LargeDirectoryFiles() {
  static const size_t files = static_cast<size_t>(EnvironmentNumber("KESTRAN_LARGE_DIRECTORY", 0, 4096));
  return files;
}

namespace {

// A copy of entry of from at the end of to, its names in to's text.
DirEntry* CopyEntry(DirTable* to, const DirTable& from, const DirEntry& entry) {
  DirEntry* copy = AddDirEntry(to, DirName(from, entry), entry.hasHostName ? DirHostName(from, entry) : nullptr);
  uint32_t name = copy->name;
  *copy = entry;
  copy->name = name;
  copy->shortName = 0;
  return copy;
}

// A host name of printable ASCII that ListedName takes as it is.
bool PlainName(const char* hostName) {
  if (!HostCodesetIsUtf8()) return false;
  size_t length = 0;
  for (; hostName[length] != 0; ++length) {
    uint8_t c = static_cast<uint8_t>(hostName[length]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return length <= 259;
}

}  // namespace

void KeepDirectoriesOnly(DirTable* table) {
  DirTable kept;
  for (const DirEntry& entry : table->entries) {
    if ((entry.attributes & kAttributeDirectory) != 0) CopyEntry(&kept, *table, entry);
  }
  std::swap(*table, kept);
}

int ReadDirectory(const char* directory, LinkRule rule, DirTable* table,
                  std::vector<UnlistableEntry>* unlistable, bool directoriesOnly, bool* filesLeft) {
  *table = DirTable{};
  if (filesLeft != nullptr) *filesLeft = false;
  size_t filesMost = filesLeft != nullptr && directoriesOnly ? LargeDirectoryFiles() : 0;
  size_t files = 0;
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  DIR* stream = opendir(host);
  if (stream == nullptr) return -1;
  int directoryFd = dirfd(stream);
  char name[1024];
  uint32_t position = 0;
  while (struct dirent* item = readdir(stream)) {
    const char* hostName = item->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) continue;
    struct stat info;
    bool isDirectory = false;
    if (directoriesOnly && item->d_type == DT_REG) {
      // A name that lists as it is needs nothing more once the files are left.
      if (filesMost != 0 && *filesLeft && PlainName(hostName)) continue;
      info = {};  // listed, as Classify would list it, but its details are not wanted
    } else if (!Classify(directoryFd, hostName, rule, &info, &isDirectory)) {
      continue;
    }
    if (!ListedName(hostName, name, sizeof name)) {
      if (unlistable != nullptr) unlistable->push_back({hostName, isDirectory});
      continue;
    }
    if (!isDirectory && ++files > filesMost && filesMost != 0) {
      if (!*filesLeft) KeepDirectoriesOnly(table);
      *filesLeft = true;
      continue;
    }
    DirEntry* entry = AddDirEntry(table, name, std::strcmp(name, hostName) != 0 ? hostName : nullptr);
    entry->position = position++;
    if (name[0] == '.') entry->attributes |= kAttributeHidden;
    TakeDetails(info, isDirectory, entry);
  }
  closedir(stream);
  SortByName(&table->entries, [table](const DirEntry& entry) { return DirName(*table, entry); });
  MakeShortNames(table);
  return 0;
}

namespace {

// Status reads of a table's files, shared out by position in the directory.
struct DetailsJob {
  int directoryFd;
  LinkRule rule;
  DirTable* table;
  std::vector<uint32_t> files;  // table indices of the non-directories, in directory order
  std::vector<uint8_t> listed;  // per table index: 0 gone, 1 a directory, 2 read now
  std::vector<int64_t> stamps;  // per table index: its last-write time, host form
};

// Files a thread reads per turn: enough to outweigh taking the turn.
constexpr int kDetailsBlock = 128;

void ReadDetailsRange(void* context, int begin, int end) {
  DetailsJob& job = *static_cast<DetailsJob*>(context);
  for (int k = begin; k < end; ++k) {
    uint32_t i = job.files[static_cast<size_t>(k)];
    DirEntry& entry = job.table->entries[i];
    const char* hostName = DirHostName(*job.table, entry);
    struct stat info;
    bool isDirectory = false;
    if (!Classify(job.directoryFd, hostName, job.rule, &info, &isDirectory)) continue;
    // Local time is taken afterwards on one thread: the C library serialises it.
    TakeSizeAndKind(info, isDirectory, &entry);
    job.stamps[i] = static_cast<int64_t>(info.st_mtime);
    job.listed[i] = 2;
  }
}

// The table indices of the entries that are not directories, in the order of
// their positions (which are distinct): a bucket per position.
void FilesInDirectoryOrder(const std::vector<DirEntry>& entries, std::vector<uint32_t>* files) {
  uint32_t last = 0;
  for (const DirEntry& entry : entries) last = entry.position > last ? entry.position : last;
  std::vector<uint32_t> atPosition(entries.empty() ? 0 : last + 1, UINT32_MAX);
  for (size_t i = 0; i < entries.size(); ++i) {
    if ((entries[i].attributes & kAttributeDirectory) == 0) atPosition[entries[i].position] = static_cast<uint32_t>(i);
  }
  files->clear();
  for (uint32_t index : atPosition) {
    if (index != UINT32_MAX) files->push_back(index);
  }
}

}  // namespace

namespace {

// ReadFileDetails on the open directory.
void ReadDetailsIn(int directoryFd, LinkRule rule, DirTable* table, bool sideBySide) {
  std::vector<DirEntry>* entries = &table->entries;
  DetailsJob job{directoryFd, rule, table, {}, {}, {}};
  FilesInDirectoryOrder(*entries, &job.files);
  job.listed.assign(entries->size(), 0);
  job.stamps.assign(entries->size(), 0);
  for (size_t i = 0; i < entries->size(); ++i) {  // directories are not read again
    if (((*entries)[i].attributes & kAttributeDirectory) != 0) job.listed[i] = 1;
  }
  if (sideBySide) {
    RunSideBySide(static_cast<int>(job.files.size()), kDetailsBlock, ReadDetailsRange, &job);
  } else {
    ReadDetailsRange(&job, 0, static_cast<int>(job.files.size()));
  }
  size_t kept = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    if (!job.listed[i]) continue;
    DirEntry& entry = (*entries)[i];
    if (job.listed[i] == 2) DosDateTime(job.stamps[i], &entry.date, &entry.time);
    if (kept != i) (*entries)[kept] = std::move(entry);
    ++kept;
  }
  entries->resize(kept);
}

// Files in a chunk of ReadFilesInChunks: status reads enough to share out,
// few enough that a chunk's tables stay small.
constexpr size_t kChunkFiles = 4096;

// Files kept from the chunks before their names go into the table, sorted: a
// run of many text blocks, which a search through the whole table passes one
// after the other.
constexpr size_t kRunFiles = 16 * kChunkFiles;

// The table emptied, its first text block kept for the next use.
void EmptyTable(DirTable* table) {
  table->entries.clear();
  if (table->text.blocks.size() > 1) table->text.blocks.resize(1);
  table->text.used = table->text.blocks.empty() ? 0 : 1;
}

void SortTable(DirTable* table) {
  SortByName(&table->entries, [table](const DirEntry& entry) { return DirName(*table, entry); });
}

// The files of run added to the table sorted, their names in that order, and
// run emptied: however the table is sorted afterwards, each run's names are
// passed in the order they lie in.
void AddRunInOrder(DirTable* table, DirTable* run) {
  SortTable(run);
  for (const DirEntry& entry : run->entries) CopyEntry(table, *run, entry);
  EmptyTable(run);
}

// Reads up to kChunkFiles more files of the stream into chunk (emptied
// first), numbered from 0 in directory order; false once the stream has
// none left.
bool ReadChunkNames(DIR* stream, DirTable* chunk) {
  EmptyTable(chunk);
  char name[1024];
  while (chunk->entries.size() < kChunkFiles) {
    struct dirent* item = readdir(stream);
    if (item == nullptr) return false;
    const char* hostName = item->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) continue;
    // The directories and the names that cannot be listed are the reading
    // of the directories' own.
    if (item->d_type == DT_DIR || !ListedName(hostName, name, sizeof name)) continue;
    DirEntry* entry = AddDirEntry(chunk, name, std::strcmp(name, hostName) != 0 ? hostName : nullptr);
    entry->position = static_cast<uint32_t>(chunk->entries.size() - 1);
    if (name[0] == '.') entry->attributes |= kAttributeHidden;
  }
  return true;
}

}  // namespace

int ReadFileDetails(const char* directory, LinkRule rule, DirTable* table, bool sideBySide) {
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  int directoryFd = open(host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd == -1) return -1;
  ReadDetailsIn(directoryFd, rule, table, sideBySide);
  close(directoryFd);
  return 0;
}

int ReadFilesInChunks(const char* directory, LinkRule rule, DirTable* table, FileChunkOffer offer, void* context) {
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  DIR* stream = opendir(host);
  if (stream == nullptr) return -1;
  DirTable chunk;
  DirTable run;
  std::vector<uint8_t> keep;
  uint32_t chunkStart = 0;  // the position of the chunk's first file in the directory
  bool more = true;
  while (more) {
    more = ReadChunkNames(stream, &chunk);
    ReadDetailsIn(dirfd(stream), rule, &chunk, true);
    // What became a directory since the directories were read is left out.
    std::erase_if(chunk.entries, [](const DirEntry& entry) { return (entry.attributes & kAttributeDirectory) != 0; });
    if (chunk.entries.empty()) continue;
    keep.assign(chunk.entries.size(), 1);
    if (offer != nullptr && !offer(context, chunk, &keep)) more = false;
    for (size_t i = 0; i < chunk.entries.size(); ++i) {
      if (keep[i]) CopyEntry(&run, chunk, chunk.entries[i])->position += chunkStart;
    }
    if (run.entries.size() >= kRunFiles) AddRunInOrder(table, &run);
    chunkStart += static_cast<uint32_t>(kChunkFiles);
  }
  closedir(stream);
  AddRunInOrder(table, &run);
  SortTable(table);
  MakeShortNames(table);
  return 0;
}

namespace {

// Hands take the CP866 form of every listed name of the directory, without
// looking at the entries. -1 when it cannot be read.
template <class Take>
int TakeListedNames(const char* directory, Take take) {
  char host[kMaxHostPath];
  if (!HostDirectory(directory, host)) return -1;
  DIR* stream = opendir(host);
  if (stream == nullptr) return -1;
  char name[1024];
  while (struct dirent* item = readdir(stream)) {
    const char* hostName = item->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) continue;
    if (ListedName(hostName, name, sizeof name)) take(name);
  }
  closedir(stream);
  return 0;
}

}  // namespace

int ReadDirectoryNames(const char* directory, std::vector<std::string>* names) {
  names->clear();
  if (TakeListedNames(directory, [names](const char* name) { names->push_back(name); }) != 0) return -1;
  SortByName(names, [](const std::string& name) { return name.c_str(); });
  return 0;
}

int ReadDirectoryNameHashes(const char* directory, std::vector<uint32_t>* hashes) {
  hashes->clear();
  if (TakeListedNames(directory, [hashes](const char* name) { hashes->push_back(FoldedHash(name)); }) != 0) return -1;
  std::sort(hashes->begin(), hashes->end());
  return 0;
}
