// Directory searches: the long-name search of the area walk and the file
// browser, and the short-name search of the temporary-directory cleaner. Each
// reads and sorts its directory once; the handle keeps the table.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/search_ahead.h"
#include "platform/strings.h"
#include "platform/work_pool.h"

void (*unlistableNameHook)(const char* nameShown) = nullptr;

namespace {

struct Search {
  DirTable table;
  size_t next = 0;
  size_t peek = 0;  // where LongFindPeekNext goes on; never behind next
  std::string directory;  // with its "/", maybe empty
  std::string mask;
  int allowed = 0;   // attribute bits an entry may carry
  int required = 0;  // attribute bits an entry must carry
  bool detailsPending = false;  // the files were listed by name alone
  std::vector<UnlistableEntry> unlistable;
};

std::vector<Search*> longSearches;  // indexed by search handle

// A table of at least this many entries is freed on a helper.
constexpr size_t kFreedAsideLeast = 256;

bool Allowed(uint8_t attributes, int allowed) {
  return (attributes & (kAttributeDirectory | kAttributeHidden) & ~allowed) == 0;
}

bool Matches(const Search* search, const DirEntry& entry) {
  return Allowed(entry.attributes, search->allowed) &&
         (entry.attributes & search->required) == search->required &&
         MatchMask(DirName(search->table, entry), search->mask.c_str());
}

// The next entry from *position on that passes mask and attributes, or null.
const DirEntry* MatchFrom(const Search* search, size_t* position) {
  while (*position < search->table.entries.size()) {
    const DirEntry& entry = search->table.entries[(*position)++];
    if (Matches(search, entry)) return &entry;
  }
  return nullptr;
}

const DirEntry* NextMatch(Search* search) { return MatchFrom(search, &search->next); }

// Reads the pattern's directory; null when it cannot be read or is too long.
Search* StartSearch(const char* pattern, int allowed, int required, LinkRule rule, bool keepUnlistable) {
  if (pattern == nullptr || StringLength(pattern) >= kMaxHostPath) return nullptr;
  Search* search = new Search;
  SplitLastComponent(pattern, &search->directory, &search->mask);
  search->allowed = allowed;
  search->required = required;
  bool directoriesOnly = (required & kAttributeDirectory) != 0;
  search->detailsPending = directoriesOnly;
  AheadTable ahead;
  bool readHere = false;
  if (directoriesOnly && rule == LinkRule::FollowFiles && keepUnlistable &&
      TakeAheadTable(search->directory, &ahead, &readHere)) {
    std::swap(search->table, ahead.table);
    search->unlistable.swap(ahead.unlistable);
    search->detailsPending = !ahead.detailsRead;
    return search;
  }
  if (ReadDirectory(search->directory.c_str(), rule, &search->table,
                    keepUnlistable ? &search->unlistable : nullptr, directoriesOnly) != 0) {
    delete search;
    return nullptr;
  }
  if (readHere) ExpectBelow(search->directory, search->table);
  return search;
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

void CopyName(uint8_t* at, const char* name, size_t capacity) {
  size_t length = std::strlen(name);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(at, name, length);
  at[length] = 0;
}

void FillLongRecord(const DirTable& table, const DirEntry& entry, LongFindRecord* record) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  Put32(record->bytes + kLongFindAttributes, entry.attributes);
  for (int field : {4, 12, kLongFindWriteTime}) {  // creation, last access, last write
    Put16(record->bytes + field, entry.time);
    Put16(record->bytes + field + 2, entry.date);
  }
  Put32(record->bytes + kLongFindSizeHigh, entry.sizeHigh);
  Put32(record->bytes + kLongFindSizeLow, DirSizeLow(entry));
  Put32(record->bytes + kLongFindSizeLowExact, entry.sizeLowExact);
  CopyName(record->bytes + kLongFindLongName, DirName(table, entry), 260);
  CopyName(record->bytes + kLongFindShortName, DirShortName(table, entry), 14);
}

void FillShortRecord(const DirTable& table, const DirEntry& entry, FindRecord* record) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  record->bytes[kFindAttribute] = entry.attributes;
  Put16(record->bytes + kFindTime, entry.time);
  Put16(record->bytes + kFindDate, entry.date);
  Put32(record->bytes + kFindSize, DirSizeLow(entry));
  CopyName(record->bytes + kFindNameOffset, DirName(table, entry), sizeof record->bytes - kFindNameOffset);
}

// One hook call per unrepresentable name this listing would have shown.
void ReportUnlistable(const std::string& directory, const std::string& mask, int allowed,
                      const std::vector<UnlistableEntry>& unlistable) {
  if (unlistableNameHook == nullptr) return;
  bool listsDirectories = (allowed & kAttributeDirectory) != 0;
  for (const UnlistableEntry& item : unlistable) {
    if (item.isDirectory != listsDirectories) continue;
    if (item.hostName[0] == '.' && (allowed & kAttributeHidden) == 0) continue;
    char shown[1024];
    HostToCp866Shown(item.hostName.c_str(), shown, sizeof shown);
    if (!MatchMask(shown, mask.c_str())) continue;
    std::string line = directory + shown;
    unlistableNameHook(line.c_str());
  }
}

int StoreSearch(Search* search) {
  for (size_t i = 0; i < longSearches.size(); ++i) {
    if (longSearches[i] == nullptr) {
      longSearches[i] = search;
      return static_cast<int>(i);
    }
  }
  longSearches.push_back(search);
  return static_cast<int>(longSearches.size() - 1);
}

Search* FindSearch(const int32_t* searchHandle) {
  if (searchHandle == nullptr || *searchHandle < 0) return nullptr;
  size_t index = static_cast<size_t>(*searchHandle);
  return index < longSearches.size() ? longSearches[index] : nullptr;
}

}  // namespace

int LongFindFirst(const char* pattern, int attributes, int32_t* searchHandle,
                  LongFindRecord* record) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  *searchHandle = -1;
  Search* search = StartSearch(pattern, attributes & 0xFF, (attributes >> 8) & 0xFF,
                               LinkRule::FollowFiles, true);
  if (search == nullptr) return -1;
  ReportUnlistable(search->directory, search->mask, search->allowed, search->unlistable);
  *searchHandle = StoreSearch(search);
  const DirEntry* entry = NextMatch(search);
  if (entry == nullptr) return -1;
  FillLongRecord(search->table, *entry, record);
  return 0;
}

int LongFindAgain(int32_t* searchHandle, const char* mask, int attributes, LongFindRecord* record) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return -1;
  if (search->detailsPending) {
    if (ReadFileDetails(search->directory.c_str(), LinkRule::FollowFiles, &search->table) != 0) {
      int error = LastFileError();
      LongFindClose(searchHandle);
      errno = error;
      return -1;
    }
    search->detailsPending = false;
  }
  search->mask = mask;
  search->allowed = attributes & 0xFF;
  search->required = (attributes >> 8) & 0xFF;
  search->next = 0;
  search->peek = 0;
  ReportUnlistable(search->directory, search->mask, search->allowed, search->unlistable);
  const DirEntry* entry = NextMatch(search);
  if (entry == nullptr) return -1;
  FillLongRecord(search->table, *entry, record);
  return 0;
}

int LongFindNext(int32_t* searchHandle, LongFindRecord* record) {
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return -1;
  const DirEntry* entry = NextMatch(search);
  if (entry == nullptr) return -1;
  FillLongRecord(search->table, *entry, record);
  return 0;
}

int LongFindPeekNext(const int32_t* searchHandle, LongFindRecord* record) {
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return -1;
  if (search->peek < search->next) search->peek = search->next;
  const DirEntry* entry = MatchFrom(search, &search->peek);
  if (entry == nullptr) return -1;
  FillLongRecord(search->table, *entry, record);
  return 0;
}

int LongFindCurrentAndRest(const int32_t* searchHandle, std::size_t limit, std::vector<const char*>* names,
                           std::vector<uint32_t>* sizes) {
  names->clear();
  sizes->clear();
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return -1;
  size_t position = search->next > 0 ? search->next - 1 : 0;  // the entry given last
  while (names->size() < limit) {
    const DirEntry* entry = MatchFrom(search, &position);
    if (entry == nullptr) break;
    names->push_back(DirName(search->table, *entry));
    sizes->push_back(DirSizeLow(*entry));
  }
  return 0;
}

namespace {

void DeleteSearch(void* search) { delete static_cast<Search*>(search); }

}  // namespace

void LongFindClose(int32_t* searchHandle) {
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return;
  // The walk goes on while a large table is freed.
  if (search->table.entries.size() < kFreedAsideLeast || !RunAside(DeleteSearch, search)) delete search;
  longSearches[static_cast<size_t>(*searchHandle)] = nullptr;
  *searchHandle = -1;
}

int FindFirst(const char* pattern, int attributeMask, FindRecord* record) {
  FindClose(record);
  std::memset(record->bytes, 0, sizeof record->bytes);
  Search* search = StartSearch(pattern, attributeMask, 0, LinkRule::ListAsFiles, false);
  if (search == nullptr) return -1;
  record->state = search;
  return FindNext(record);
}

int FindNext(FindRecord* record) {
  Search* search = static_cast<Search*>(record->state);
  if (search == nullptr) return -1;
  const DirEntry* entry = NextMatch(search);
  if (entry == nullptr) {
    FindClose(record);  // the cleaner has no close step: free at the end
    return -1;
  }
  FillShortRecord(search->table, *entry, record);
  return 0;
}

void FindClose(FindRecord* record) {
  delete static_cast<Search*>(record->state);
  record->state = nullptr;
}
