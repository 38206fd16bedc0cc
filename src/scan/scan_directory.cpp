// SCAN's walk of one area directory: subdirectories first, then the files of
// the directory, each known file marked seen and each new one stored.
#include <vector>

#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "input/keyboard.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/work_pool.h"
#include "scan/area_database.h"
#include "scan/database_stream.h"
#include "scan/own_files_bbs.h"
#include "scan/scan.h"
#include "scan/scan_walk.h"
#include "scan/unpack_pool.h"
#include "scan/volumes.h"

namespace {

// Escape held or pressed since the last question: ask whether to stop.
void CheckEscape() {
  if (EscapeRequested()) AskAbort(LangEntry(kLangAskStopScan));
}

// The most of a skipped name that its message shows.
constexpr int kShownNameMax = 300;

void ReportSkipped(const ScanWalk& walk, const char* name, int message) {
  static char path[kMaxHostPath + kShownNameMax];
  StringCopy(path, walk.directoryPath);
  StringAppendN(path, name, StringLength(name) < kShownNameMax ? StringLength(name) : kShownNameMax);
  ReplaceControls(path, static_cast<uint32_t>(StringLength(path)));  // a line break would cut the line
  FormatMessage(messageBuffer, LangEntry(message), path);
  ConsoleWrite(messageBuffer, 12);
}

// files.bbs or descript.ion in any case; most names differ in the first byte.
bool IsDescriptionList(const char* name) {
  uint8_t first = FoldCase(static_cast<uint8_t>(name[0]));
  if (first != FoldCase('f') && first != FoldCase('d')) return false;
  return CompareNoCase(name, "files.bbs") == 0 || CompareNoCase(name, "descript.ion") == 0;
}

const char* EntryName(const LongFindRecord& record) {
  return reinterpret_cast<const char*>(record.bytes + kLongFindLongName);
}

// The directory in directoryPath (p bytes) could not be listed: one log line
// with the reason, and the area keeps its stored records.
void ReportUnlisted(const ScanWalk& walk, int p, int error) {
  static char directory[kMaxHostPath];
  StringCopyN(directory, walk.directoryPath, p > 1 ? p - 1 : p);  // without its "/"
  ReplaceControls(directory, static_cast<uint32_t>(StringLength(directory)));
  FormatMessage(messageBuffer, LangEntry(kLangDirectoryNotListed), directory, FileErrorText(error != 0 ? error : -1));
  ConsoleWrite(messageBuffer, 12);
  scanKeepUnseen = true;
}

// Whether the path of a subdirectory name, added to a directory path of
// directoryLength bytes, leaves room for the walk below it.
bool SubdirectoryPathFits(int directoryLength, const char* name) {
  return directoryLength + StringLength(name) + 4 < kMaxHostPath;
}

// The subdirectories of the directory, each walked completely, in listing
// order; -1 when the directory cannot be listed at all. The listing stays in
// *search for the files of the directory.
int WalkSubdirectories(ScanWalk* walk, int p, int32_t* search) {
  char* directoryPath = walk->directoryPath;
  StringAppend(directoryPath, "*.*");
  static LongFindRecord record;
  // Directories only (the high byte: attributes an entry must carry): the
  // files are taken by name now and examined when their turn comes.
  int result = LongFindFirst(directoryPath, 31 | (kAttributeDirectory << 8), search, &record);
  directoryPath[p] = 0;
  // A listing that could not start keeps no handle; an empty one does.
  if (result != 0 && *search == -1) {
    ReportUnlisted(*walk, p, LastFileError());
    return -1;
  }
  for (; result == 0; result = LongFindNext(search, &record)) {
    const char* name = EntryName(record);
    if (name[0] == '.') continue;
    CheckEscape();
    if (abortRequested) break;
    if ((record.bytes[kLongFindAttributes] & kAttributeDirectory) == 0) continue;
    if (!SubdirectoryPathFits(p, name)) {
      ReportSkipped(*walk, name, kLangPathTooLong);
      scanKeepUnseen = true;  // its files are not seen, but they may be there
      continue;
    }
    StringAppend(directoryPath, name);
    StringAppend(directoryPath, "/");
    // The recursion reuses the record, so the name is kept for nothing after it.
    ScanDirectory(walk);
    directoryPath[p] = 0;
  }
  return 0;
}

void TakeEntry(const LongFindRecord& record, ScanEntry* entry) {
  StringCopyN(entry->longName, EntryName(record), StringLength(EntryName(record)));
  const char* alias = reinterpret_cast<const char*>(record.bytes + kLongFindShortName);
  int aliasLength = StringLength(alias);
  StringCopyN(entry->shortName, alias, aliasLength < 13 ? aliasLength : 13);
  entry->size = Read32(record.bytes + kLongFindSizeLow);
  entry->fullSize = (static_cast<uint64_t>(Read32(record.bytes + kLongFindSizeHigh)) << 32) |
                    Read32(record.bytes + kLongFindSizeLowExact);
  entry->fileTime = static_cast<uint16_t>(record.bytes[kLongFindWriteTime] | (record.bytes[kLongFindWriteTime + 1] << 8));
  entry->fileDate = static_cast<uint16_t>(record.bytes[kLongFindWriteDate] | (record.bytes[kLongFindWriteDate + 1] << 8));
}

// The files of a listing looked up in the area's records side by side before
// the walk takes them one by one: the lookups only read the order, and one
// made before the order changed is made again when its turn comes. A long
// listing is looked up a window at a time, so a directory of a million files
// holds no table of them all.
struct Prelook {
  std::vector<const char*> names;
  std::vector<uint32_t> sizes;
  std::vector<int> nodes;
  uint32_t changes = 0;
  int first = 0;  // the ordinal of nodes[0]
};
Prelook prelook;
constexpr size_t kPrelookWindow = 4096;

void LookUpRange(void*, int begin, int end) {
  size_t at = static_cast<size_t>(begin);
  OrderFindMany(&scanOrder, prelook.names.data() + at, prelook.sizes.data() + at, end - begin,
                prelook.nodes.data() + at);
}

// Looks up the entry the listing gave last, its ordinal-th, and those after
// it in the window.
void LookUpListing(const int32_t* search, int ordinal) {
  if (LongFindCurrentAndRest(search, kPrelookWindow, &prelook.names, &prelook.sizes) == -1) prelook.names.clear();
  prelook.first = ordinal;
  prelook.nodes.assign(prelook.names.size(), -1);
  prelook.changes = scanOrder.changes;
  // Only a whole window is shared out: a shorter listing is looked up on this
  // thread alone, as the helpers are reading the next directories and waking
  // them would cost more than it saves.
  int count = static_cast<int>(prelook.names.size());
  if (prelook.names.size() < kPrelookWindow) {
    LookUpRange(nullptr, 0, count);
  } else {
    RunSideBySide(count, 256, LookUpRange, nullptr);
  }
}

// The window is used up and the listing goes on beyond it.
bool PrelookPassed(int ordinal) {
  return prelook.nodes.size() == kPrelookWindow && static_cast<size_t>(ordinal - prelook.first) >= kPrelookWindow;
}

// The node of the entry the listing gave as its ordinal-th, looked up now
// unless the lookup made before still holds.
int FindEntry(const ScanEntry& entry, int ordinal) {
  size_t at = static_cast<size_t>(ordinal - prelook.first);
  if (prelook.changes == scanOrder.changes && ordinal >= prelook.first && at < prelook.nodes.size())
    return prelook.nodes[at];
  return OrderFind(&scanOrder, entry.longName, entry.size);
}

void DropPrelook() {
  std::vector<const char*>().swap(prelook.names);
  std::vector<uint32_t>().swap(prelook.sizes);
  std::vector<int>().swap(prelook.nodes);
  prelook.first = 0;
}

// A stored size of 4 GiB or more stands for every such size: the true size,
// when the file beside the database told it, must match as well.
bool SameBigSize(const FileRecord& known, uint32_t size, uint64_t fullSize) {
  return !known.hasBigSize || size != kStoredSizeLimit || FileBigSize(known) == fullSize;
}

// A known file is marked seen, its true size taken.
void MarkSeen(FileRecord* known, uint64_t fullSize) {
  known->seen = 1;
  // The true size of a big file, also when the database alone could not tell it.
  SetFileBigSize(known, fullSize);
}

// A known file (same name without regard to case, same size) is marked seen;
// any other is new. takesEdits: the directory's own files.bbs may hold edits.
void TakeFile(ScanWalk* walk, const LongFindRecord& record, int ordinal, bool takesEdits) {
  static ScanEntry entry;
  TakeEntry(record, &entry);
  int node = FindEntry(entry, ordinal);
  if (node >= 0 && SameBigSize(*OrderRecord(&scanOrder, node), entry.size, entry.fullSize)) {
    FileRecord* known = OrderRecord(&scanOrder, node);
    MarkSeen(known, entry.fullSize);
    if (takesEdits) TakeOwnFilesBbsEdit(walk->directoryPath, known);
    return;
  }
  StoreNewFile(walk, &entry);
}

// Whether a new file of this name may be a volume of a group: storing a group
// takes the records of its other parts, which the walk must meet after it.
bool MayBeVolume(const char* name) { return FindVolumeLine(ExtensionOf(name)) >= 0; }

// The known files a large directory offers as it is read, looked up side by
// side and marked seen as TakeFile marks them; the walk meets only the rest.
OfferAnswer TakeKnownFiles(void*, const OfferedFile* files, int count, uint8_t* taken) {
  CheckEscape();
  if (abortRequested) return OfferAnswer::kStop;
  size_t all = static_cast<size_t>(count);
  prelook.names.resize(all);
  prelook.sizes.resize(all);
  prelook.nodes.assign(all, -1);
  for (size_t i = 0; i < all; ++i) {
    prelook.names[i] = files[i].name;
    prelook.sizes[i] = files[i].size;
  }
  RunSideBySide(count, 256, LookUpRange, nullptr);
  for (size_t i = 0; i < all; ++i) {
    const char* name = files[i].name;
    if (IsDescriptionList(name) || StringLength(name) > 255) continue;  // the walk skips them itself
    int node = prelook.nodes[i];
    if (node >= 0 && SameBigSize(*OrderRecord(&scanOrder, node), files[i].size, files[i].fullSize)) {
      MarkSeen(OrderRecord(&scanOrder, node), files[i].fullSize);
      taken[i] = 1;
    } else if (MayBeVolume(name)) {
      return OfferAnswer::kListAll;
    }
  }
  return OfferAnswer::kGoOn;
}

}  // namespace

bool EntersSubdirectory(int directoryLength, const char* name) {
  return name[0] != '.' && SubdirectoryPathFits(directoryLength, name);
}

int ScanDirectory(ScanWalk* walk) {
  char* directoryPath = walk->directoryPath;
  int p = StringLength(directoryPath);
  if (p + StringLength(walk->fileMask) + 4 >= kMaxHostPath) {
    ReportSkipped(*walk, "", kLangPathTooLong);
    scanKeepUnseen = true;
    return -1;
  }
  int32_t search = 0;
  if (WalkSubdirectories(walk, p, &search) == -1) return -1;
  if (abortRequested) {
    LongFindClose(&search);
    return 0;
  }
  // The files of the same reading of the directory, examined now. The edits
  // of an own files.bbs are taken file by file in the walk's order, so such
  // a directory is listed whole; in any other, the known files of a large
  // directory are done with as it is read.
  bool takesEdits = TakesOwnFilesBbsEdits(directoryPath);
  static const FileTaker takeKnown{TakeKnownFiles, nullptr};
  static LongFindRecord record;
  int result = LongFindAgain(&search, walk->fileMask, 0, &record, takesEdits ? nullptr : &takeKnown);
  if (result != 0 && search == -1) {
    ReportUnlisted(*walk, p, LastFileError());
    return -1;
  }
  // The listing is gone through once: what the walk passed is given back.
  LongFindGiveBackPassed(&search);
  // The volumes of each new archive are looked up by name in this directory:
  // one table of its names serves every lookup.
  HoldNameIndex(directoryPath);
  LookUpListing(&search, 0);
  // The unpackers of the new archives further on run while the walk goes on.
  BeginUnpackAhead(&search, directoryPath);
  for (int ordinal = 0; result == 0; result = LongFindNext(&search, &record), ++ordinal) {
    if (PrelookPassed(ordinal)) LookUpListing(&search, ordinal);
    UnpackAheadReached(ordinal);
    const char* name = EntryName(record);
    // Description lists kept beside the files are not files of the area.
    if (IsDescriptionList(name)) continue;
    CheckEscape();
    if (abortRequested) break;
    if (StringLength(name) > 255) {
      ReportSkipped(*walk, name, kLangNameTooLong);
      continue;
    }
    TakeFile(walk, record, ordinal, takesEdits);
  }
  EndUnpackAhead();
  DropPrelook();
  DropNameIndex();
  LongFindClose(&search);
  return 0;
}

int InsertFileRecord(const ScanWalk& walk, uint32_t position, const ScanEntry* entry) {
  int descriptionLength = StringLength(walk.file.description);
  int suffixLength = StringLength(walk.volumeSuffix);
  if (descriptionLength + suffixLength > 65535) descriptionLength = 65535 - suffixLength;
  static char description[kDescriptionBufferSize + kVolumeSuffixSize];
  CopyMemory8(description, walk.file.description, descriptionLength);
  CopyMemory8(description + descriptionLength, walk.volumeSuffix, suffixLength);
  FileRecord* record = NewFileRecord(entry->longName, StringLength(entry->longName), entry->shortName,
                                     StringLength(entry->shortName), description,
                                     descriptionLength + suffixLength, true);
  if (record == nullptr) return -1;
  record->fileTime = entry->fileTime;
  record->fileDate = entry->fileDate;  // the reserved words follow from it
  record->size = entry->size;
  SetFileBigSize(record, entry->fullSize);
  record->arrivalDate = scanArrivalDate;
  record->seen = 1;
  // A single file in a sorted block waits to be placed with the others.
  if (scanOrder.sorted && walk.volumeSuffix[0] == 0) {
    OrderAddSorted(&scanOrder, record);
  } else {
    OrderInsert(&scanOrder, position, record);
  }
  return 0;
}

void RemoveMatchingRecords(const char* longName, uint32_t size, uint32_t* position) {
  for (int node = OrderFind(&scanOrder, longName, size); node >= 0;
       node = OrderFind(&scanOrder, longName, size)) {
    if (OrderIndexOf(&scanOrder, node) < *position) --*position;
    FileRecord* record = OrderRecord(&scanOrder, node);
    OrderRemove(&scanOrder, node);
    FreeFileRecord(record);
  }
}
