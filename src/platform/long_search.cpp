// Directory searches: the long-name search of the area walk and the file
// browser, and the short-name search of the temporary-directory cleaner. Each
// reads and sorts its directory once; the handle keeps the table.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/search_ahead.h"
#include "platform/short_names.h"
#include "platform/strings.h"
#include "platform/work_pool.h"

// While this is null, names without a CP866 form are left out silently. The text passed is a
// temporary, so a hook that needs it later must copy it.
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
  bool filesLeft = false;       // the files were not listed: a large directory
  std::vector<UnlistableEntry> unlistable;
  // Given back behind the search (LongFindGiveBackPassed): the entries before
  // the one given last and before the names handed out last are never looked
  // at again.
  bool givesBack = false;
  size_t restFrom = SIZE_MAX;          // where LongFindCurrentAndRest began last
  size_t givenBefore = 0;              // entries before this one are given back
  uintptr_t entryPagesGivenTo = 0;     // for GiveBackEntries
  std::vector<uint32_t> blocksByLastUse;  // text blocks but the first, by the last entry using each
  std::vector<size_t> lastUse;         // per text block: the last entry whose names lie in it
  size_t blocksGiven = 0;              // of blocksByLastUse
};

// A closed search leaves null in its slot, which keeps the indexes of the other handles valid.
// StoreSearch fills the first null slot, so handle numbers are reused.
std::vector<Search*> longSearches;  // indexed by search handle

// A table of at least this many entries is freed on a helper.
constexpr size_t kFreedAsideLeast = 256;

// Only the directory and hidden bits can exclude an entry; other bits pass even when they are not
// in allowed. A hidden directory needs both bits allowed.
bool Allowed(uint8_t attributes, int allowed) {
  return (attributes & (kAttributeDirectory | kAttributeHidden) & ~allowed) == 0;
}

// Whether an entry of table passes the search's mask and attributes.
bool MatchesIn(const Search* search, const DirTable& table, const DirEntry& entry) {
  return Allowed(entry.attributes, search->allowed) &&
         (entry.attributes & search->required) == search->required &&
         MatchMask(DirName(table, entry), search->mask.c_str());
}

bool Matches(const Search* search, const DirEntry& entry) { return MatchesIn(search, search->table, entry); }

// The next entry from *position on that passes mask and attributes, or null.
const DirEntry* MatchFrom(const Search* search, size_t* position) {
  while (*position < search->table.entries.size()) {
    const DirEntry& entry = search->table.entries[(*position)++];
    if (Matches(search, entry)) return &entry;
  }
  return nullptr;
}

// Entries given back at a time, and text blocks with them: enough to make a
// page of entries or more each time, few enough to keep little behind.
constexpr size_t kGiveBackStep = 2048;

// The text blocks in the order a search going on from the start passes the
// last entry whose names lie in each; the first block (which holds the empty
// name every 8.3 entry points at) stays.
void OrderBlocksByLastUse(Search* search) {
  const DirTable& table = search->table;
  search->lastUse.assign(table.text.blocks.size(), 0);
  for (size_t i = 0; i < table.entries.size(); ++i) {
    const DirEntry& entry = table.entries[i];
    search->lastUse[entry.name >> kDirTextBlockBits] = i;
    if (entry.shortName != 0) search->lastUse[entry.shortName >> kDirTextBlockBits] = i;
  }
  search->blocksByLastUse.clear();
  for (uint32_t block = 1; block < table.text.blocks.size(); ++block) search->blocksByLastUse.push_back(block);
  std::stable_sort(search->blocksByLastUse.begin(), search->blocksByLastUse.end(),
                   [search](uint32_t a, uint32_t b) { return search->lastUse[a] < search->lastUse[b]; });
  search->blocksGiven = 0;
}

// Gives back the entries and text blocks the search has passed for good.
void GiveBackPassed(Search* search) {
  size_t passed = search->next > 0 ? search->next - 1 : 0;
  if (search->restFrom < passed) passed = search->restFrom;
  if (passed < search->givenBefore + kGiveBackStep) return;
  GiveBackEntries(search->table.entries, passed, &search->entryPagesGivenTo);
  std::vector<std::unique_ptr<char[], DirTextBlockFree>>& blocks = search->table.text.blocks;
  while (search->blocksGiven < search->blocksByLastUse.size()) {
    uint32_t block = search->blocksByLastUse[search->blocksGiven];
    if (search->lastUse[block] >= passed) break;
    blocks[block].reset();
    ++search->blocksGiven;
  }
  search->givenBefore = passed;
}

const DirEntry* NextMatch(Search* search) {
  const DirEntry* entry = MatchFrom(search, &search->next);
  if (search->givesBack) GiveBackPassed(search);
  return entry;
}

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
    search->filesLeft = ahead.filesLeft;
    return search;
  }
  // Only the walk's search for directories leaves a large directory's files
  // to LongFindAgain.
  bool* filesLeft = directoriesOnly && rule == LinkRule::FollowFiles && keepUnlistable ? &search->filesLeft : nullptr;
  if (ReadDirectory(search->directory.c_str(), rule, &search->table,
                    keepUnlistable ? &search->unlistable : nullptr, directoriesOnly, filesLeft) != 0) {
    delete search;
    return nullptr;
  }
  if (readHere) ExpectBelow(search->directory, search->table);
  return search;
}

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12. Put32 keeps the
// same order by writing its low half first.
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
    // A listing that allows directories reports only directories here, and one that does not
    // reports only files, so a file pass and a directory pass do not report the same name twice.
    if (item.isDirectory != listsDirectories) continue;
    // A leading dot counts as hidden and needs the hidden bit, in line with the filter for
    // ordinary entries.
    if (item.hostName[0] == '.' && (allowed & kAttributeHidden) == 0) continue;
    char shown[1024];
    // The mask is CP866 text, so it is compared with the displayable form of the name, not with
    // the host name.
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

// Gives null for a null pointer, a negative or too large number, and a closed slot. Only the
// number is checked, so callers must not use copies of a closed handle: its slot may hold another
// search by then.
Search* FindSearch(const int32_t* searchHandle) {
  if (searchHandle == nullptr || *searchHandle < 0) return nullptr;
  size_t index = static_cast<size_t>(*searchHandle);
  return index < longSearches.size() ? longSearches[index] : nullptr;
}

// The files of a large directory offered to a taker as they are read.
struct Taking {
  Search* search;
  const FileTaker* taker;
  OfferAnswer answer = OfferAnswer::kGoOn;
  bool offering = true;  // false: every file is kept from here on
  bool dropped = false;  // files taken were left out of the table
  std::vector<OfferedFile> offered;
  std::vector<uint32_t> at;  // chunk index of each offered file
  std::vector<uint8_t> taken;
};

// Offers the files of a chunk that the search lists; those the taker takes
// are left out. A file kept whose alias depends on every name of its stem,
// or a taker that wants every file, ends the taking: while nothing was left
// out yet, the table simply keeps every file from then on; else the
// directory is listed again whole (answer kListAll).
bool OfferChunk(void* context, const DirTable& chunk, std::vector<uint8_t>* keep) {
  Taking& taking = *static_cast<Taking*>(context);
  if (!taking.offering) return true;
  taking.offered.clear();
  taking.at.clear();
  for (size_t i = 0; i < chunk.entries.size(); ++i) {
    const DirEntry& entry = chunk.entries[i];
    if (!MatchesIn(taking.search, chunk, entry)) continue;
    uint64_t fullSize = (static_cast<uint64_t>(entry.sizeHigh) << 32) | entry.sizeLowExact;
    taking.offered.push_back({DirName(chunk, entry), DirSizeLow(entry), fullSize});
    taking.at.push_back(static_cast<uint32_t>(i));
  }
  taking.taken.assign(taking.offered.size(), 0);
  if (taking.offered.empty()) return true;
  taking.answer = taking.taker->take(taking.taker->context, taking.offered.data(),
                                     static_cast<int>(taking.offered.size()), taking.taken.data());
  if (taking.answer == OfferAnswer::kStop) return false;
  bool listAll = taking.answer == OfferAnswer::kListAll;
  for (size_t k = 0; k < taking.offered.size() && !listAll; ++k) {
    listAll = !taking.taken[k] && !IsShortName(taking.offered[k].name);
  }
  if (listAll) {
    if (taking.dropped) {
      taking.answer = OfferAnswer::kListAll;
      return false;
    }
    // The files this chunk's taker took are kept as well: taking them once
    // more when the walk meets them changes nothing.
    taking.answer = OfferAnswer::kGoOn;
    taking.offering = false;
    return true;
  }
  for (size_t k = 0; k < taking.offered.size(); ++k) {
    if (taking.taken[k]) (*keep)[taking.at[k]] = 0;
  }
  taking.dropped |= std::find(taking.taken.begin(), taking.taken.end(), 1) != taking.taken.end();
  return true;
}

// The files of a large directory, read in chunks and offered to the taker
// (when given) as they come; every file read as ever when the taker wants
// them all. 0, or -1 when the directory cannot be opened.
int ReadLeftFiles(Search* search, const FileTaker* taker) {
  search->filesLeft = false;
  search->detailsPending = false;
  const char* directory = search->directory.c_str();
  if (taker == nullptr) return ReadFilesInChunks(directory, LinkRule::FollowFiles, &search->table, nullptr, nullptr);
  Taking taking{search, taker, OfferAnswer::kGoOn, true, false, {}, {}, {}};
  if (ReadFilesInChunks(directory, LinkRule::FollowFiles, &search->table, OfferChunk, &taking) != 0) return -1;
  if (taking.answer == OfferAnswer::kStop) {
    std::erase_if(search->table.entries,
                  [](const DirEntry& entry) { return (entry.attributes & kAttributeDirectory) == 0; });
  } else if (taking.answer == OfferAnswer::kListAll) {
    // Every file again, in chunks, none offered: the table's names lie in
    // sorted runs, which the walk can give back as it passes them.
    KeepDirectoriesOnly(&search->table);
    return ReadFilesInChunks(directory, LinkRule::FollowFiles, &search->table, nullptr, nullptr);
  }
  return 0;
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

int LongFindAgain(int32_t* searchHandle, const char* mask, int attributes, LongFindRecord* record,
                  const FileTaker* taker) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  Search* search = FindSearch(searchHandle);
  if (search == nullptr) return -1;
  if (search->givesBack) {  // what it passed is gone
    LongFindClose(searchHandle);
    errno = EINVAL;
    return -1;
  }
  search->mask = mask;
  search->allowed = attributes & 0xFF;
  search->required = (attributes >> 8) & 0xFF;
  int read = 0;
  if (search->filesLeft) {
    read = ReadLeftFiles(search, taker);
  } else if (search->detailsPending) {
    read = ReadFileDetails(search->directory.c_str(), LinkRule::FollowFiles, &search->table);
    search->detailsPending = false;
  }
  if (read != 0) {
    int error = LastFileError();
    LongFindClose(searchHandle);
    errno = error;
    return -1;
  }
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
  search->restFrom = position;
  while (names->size() < limit) {
    const DirEntry* entry = MatchFrom(search, &position);
    if (entry == nullptr) break;
    names->push_back(DirName(search->table, *entry));
    sizes->push_back(DirSizeLow(*entry));
  }
  return 0;
}

void LongFindGiveBackPassed(const int32_t* searchHandle) {
  Search* search = FindSearch(searchHandle);
  if (search == nullptr || search->givesBack || search->table.entries.size() < GivenBackTableLeast()) return;
  search->givesBack = true;
  search->givenBefore = 0;
  OrderBlocksByLastUse(search);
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
  // Frees a search left in a reused record. The state must therefore be null or a live search
  // before the first call; an uninitialised record would delete a stray pointer.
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
