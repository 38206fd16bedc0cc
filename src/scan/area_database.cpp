// The area database: the area heads of the file named by AreaInfo attached to
// the configured areas, and the file records of one area read into areaFiles.
#include "scan/area_database.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "config/config.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/short_names.h"
#include "platform/strings.h"
#include "scan/area_extras.h"
#include "scan/database_stream.h"

AreaRecord* areaItems[kAreaCapacity];
static_assert(kAreaCapacity == kAreaListCapacity, "one area record for every entry of the areas list");
int areaItemCount = 0;
AreaFileTable mainAreaFiles;

// A block of a table's records, many in one.
struct RecordChunk {
  RecordChunk* next;
  size_t used;
};

namespace {

// The buffers a thread's loads read through: made on its first load and kept
// for the whole run.
struct LoadBuffers {
  DatabaseReader reader;
  char strings[255 + 255 + 65535];  // a record's three strings read across buffer ends
};
thread_local constinit LoadBuffers* loadBuffers = nullptr;  // of each thread that loads

LoadBuffers& ThreadLoadBuffers() {
  if (loadBuffers == nullptr) loadBuffers = new LoadBuffers;
  return *loadBuffers;
}

// What a few records keep aside: the true sizes of files of 4 GiB or more and
// stored reserved words other than SCAN's own, with whether the record lives
// in the blocks of a table (all of which its release ends at once) and the
// thread that loads that table. Used from every thread that loads records,
// under a lock.
struct RecordAside {
  uint64_t bigSize = 0;
  ReservedWords reserved = {};
  bool inBlock = false;
  std::thread::id loader;
};
std::unordered_map<const FileRecord*, RecordAside> asides;
std::mutex asidesLock;

bool KeepsAside(const FileRecord& record) { return record.hasBigSize || record.hasOtherReserved; }

// The record's entry after its flags changed (under the lock): made for it
// when it keeps something aside and has none, dropped when it keeps nothing.
RecordAside* AsideAfterChange(const FileRecord* record) {
  if (!KeepsAside(*record)) {
    asides.erase(record);
    return nullptr;
  }
  auto [at, made] = asides.try_emplace(record);
  if (made) {
    at->second.inBlock = record->inBlock != 0;
    at->second.loader = std::this_thread::get_id();
  }
  return &at->second;
}

void ForgetAside(FileRecord* record) {
  if (!KeepsAside(*record)) return;
  std::lock_guard<std::mutex> hold(asidesLock);
  asides.erase(record);
  record->hasBigSize = 0;
  record->hasOtherReserved = 0;
}

// The block records this thread loaded are gone: so is what they kept aside.
void ForgetBlockAsides() {
  std::lock_guard<std::mutex> hold(asidesLock);
  std::thread::id self = std::this_thread::get_id();
  for (auto it = asides.begin(); it != asides.end();) {
    it = it->second.inBlock && it->second.loader == self ? asides.erase(it) : std::next(it);
  }
}

char* CopyText(const char* text, int length) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (copy == nullptr) return nullptr;
  CopyMemory8(copy, text, length);
  copy[length] = 0;
  return copy;
}

void FreeAreaRecord(AreaRecord* area) {
  for (int i = 0; i < kAreaMaxStrings; ++i) {
    std::free(area->names[i]);
    std::free(area->paths[i]);
  }
  delete area;
}

// Stored strings have a one-byte length.
int StoredLength(const char* text) {
  int length = StringLength(text);
  return length > 255 ? 255 : length;
}

void SetAreaString(char** slot, uint8_t* lengthSlot, const char* text) {
  int length = StoredLength(text);
  *slot = CopyText(text ? text : "", length);
  *lengthSlot = static_cast<uint8_t>(*slot ? length : 0);
}

// An AreaRecord for a configuration Area line: word 0 the path, the rest names.
AreaRecord* MakeAreaRecord(const ConfigLine& line) {
  AreaRecord* area = new AreaRecord;
  int words = line.wordCount > kMaxLineWords ? kMaxLineWords : line.wordCount;
  area->pathCount = 1;
  SetAreaString(&area->paths[0], &area->pathLengths[0], words > 0 ? line.w[0] : "");
  area->pathCut = words > 0 && StringLength(line.w[0]) > 255;
  for (int w = 1; w < words && area->nameCount < kAreaMaxStrings; ++w) {
    SetAreaString(&area->names[area->nameCount], &area->nameLengths[area->nameCount], line.w[w]);
    ++area->nameCount;
  }
  return area;
}

void BuildAreaItems() {
  for (int i = 0; i < areaItemCount; ++i) FreeAreaRecord(areaItems[i]);
  areaItemCount = 0;
  int count = Config.areas.count;
  if (count > kAreaCapacity) count = kAreaCapacity;
  for (int i = 0; i < count; ++i) areaItems[areaItemCount++] = MakeAreaRecord(Config.areas.lines[i]);
}

void ReportDamage(int message) {
  FormatMessage(messageBuffer, LangEntry(message), Config.areaInfo ? Config.areaInfo : "");
  ConsoleWrite(messageBuffer, 12);
}

// One stored head: its numbers and its first path (zero-terminated).
struct StoredHead {
  uint32_t fileCount, totalSize, blockOffset;
  int pathCount;
  char firstPath[256];
};

// Reads the head at the reader's position; -1 when it runs past the end of the
// file or holds more names or paths than a head can.
int ReadStoredHead(DatabaseReader* reader, StoredHead* head) {
  uint8_t fixed[kAreaHeadFixedSize];
  uint8_t lengths[2 * 255];
  if (ReaderTake(reader, fixed, kAreaHeadFixedSize) == -1) return -1;
  head->fileCount = Read32(fixed);
  head->totalSize = Read32(fixed + 4);
  head->blockOffset = Read32(fixed + 8);
  int names = fixed[12];
  head->pathCount = fixed[13];
  if (names > kAreaMaxStrings || head->pathCount > kAreaMaxStrings) return -1;
  if (ReaderTake(reader, lengths, static_cast<uint32_t>(names + head->pathCount)) == -1) return -1;
  uint32_t nameBytes = 0;
  for (int i = 0; i < names; ++i) nameBytes += lengths[i];
  if (ReaderSkip(reader, nameBytes) == -1) return -1;
  head->firstPath[0] = 0;
  for (int i = 0; i < head->pathCount; ++i) {
    uint8_t length = lengths[names + i];
    if (i == 0) {
      if (ReaderTake(reader, head->firstPath, length) == -1) return -1;
      head->firstPath[length] = 0;
    } else if (ReaderSkip(reader, length) == -1) {
      return -1;
    }
  }
  return 0;
}

// Every configured area whose path equals the head's first path takes its numbers.
void AttachStoredHead(const StoredHead& head) {
  if (head.pathCount == 0) return;
  for (int i = 0; i < areaItemCount; ++i) {
    AreaRecord* area = areaItems[i];
    if (CompareNoCase(area->paths[0] ? area->paths[0] : "", head.firstPath) != 0) continue;
    area->fileCount = head.fileCount;
    area->totalSize = head.totalSize;
    area->totalBytes = head.totalSize;  // until the records and their true sizes are read
    area->blockOffset = head.blockOffset;
  }
}

// The database file whose heads areaItems hold (zero when there was none).
FileStamp knownDatabase;

void AttachStoredHeads() {
  knownDatabase = FileStamp{};
  if (Config.areaInfo == nullptr || Config.areaInfo[0] == 0) return;
  FileStampOf(Config.areaInfo, &knownDatabase);
  int handle = FileOpen(Config.areaInfo);
  if (handle == -1) return;
  DatabaseReader* reader = &ThreadLoadBuffers().reader;
  uint8_t countBytes[2];
  if (ReaderStart(reader, handle, 0) == -1 || ReaderTake(reader, countBytes, 2) == -1) {
    if (FileLength(handle) > 0) ReportDamage(kLangAreaDatabaseDamaged);
    FileClose(handle);
    return;
  }
  // Unsigned: a count the file does not hold is damage whatever its top bit.
  int count = Read16(countBytes);
  StoredHead head;
  for (int i = 0; i < count; ++i) {
    if (ReadStoredHead(reader, &head) == -1) {
      ReportDamage(kLangAreaHeadsDamaged);
      break;
    }
    AttachStoredHead(head);
  }
  FileClose(handle);
}

// The records of a load in block: chunks kept from load to load, each
// holding many records. A record with the longest strings still fits in one.
constexpr size_t kRecordChunkBytes = 1 << 20;


constexpr size_t kRecordChunkHead = (sizeof(RecordChunk) + 15) & ~static_cast<size_t>(15);
static_assert(sizeof(FileRecord) + 255 + 255 + 65535 + 3 + kRecordChunkHead < kRecordChunkBytes);

// bytes from the table's chunks, aligned for a FileRecord; nullptr when memory runs out.
void* TakeChunkBytes(AreaFileTable& table, size_t bytes) {
  bytes = (bytes + alignof(FileRecord) - 1) & ~(alignof(FileRecord) - 1);
  RecordChunk*& chunkInUse = table.chunkInUse;
  if (chunkInUse == nullptr) {
    if (table.firstChunk == nullptr) {
      table.firstChunk = static_cast<RecordChunk*>(std::malloc(kRecordChunkBytes));
      if (table.firstChunk == nullptr) return nullptr;
      table.firstChunk->next = nullptr;
    }
    chunkInUse = table.firstChunk;
    chunkInUse->used = kRecordChunkHead;
  }
  if (kRecordChunkBytes - chunkInUse->used < bytes) {
    if (chunkInUse->next == nullptr) {
      RecordChunk* added = static_cast<RecordChunk*>(std::malloc(kRecordChunkBytes));
      if (added == nullptr) return nullptr;
      added->next = nullptr;
      chunkInUse->next = added;
    }
    chunkInUse = chunkInUse->next;
    chunkInUse->used = kRecordChunkHead;
  }
  void* taken = reinterpret_cast<char*>(chunkInUse) + chunkInUse->used;
  chunkInUse->used += bytes;
  return taken;
}

// Makes room for count slots in the table (keeping their contents); -1 when
// memory runs out. A count known at once is taken exactly; one record more at
// a time (oneByOne) doubles the room.
int ReserveTable(AreaFileTable& table, uint32_t count, bool oneByOne = false) {
  if (count <= table.capacity && table.files != nullptr) return 0;
  uint32_t capacity = table.capacity < kAreaFilesCapacity ? kAreaFilesCapacity : table.capacity;
  if (count > capacity) capacity = !oneByOne || capacity > 0x7FFFFFFFu ? count : capacity * 2;
  void* grown = std::realloc(table.files, sizeof(FileRecord*) * capacity);
  if (grown == nullptr) return -1;
  table.files = static_cast<FileRecord**>(grown);
  table.capacity = capacity;
  return 0;
}

// How many bytes of the alias the record holds, and from where: an alias its
// long name gives with a number (the common case: a million of them in a large
// area) is held as the number's digits alone, as long as making it again from
// them gives exactly these bytes.
struct HeldShortName {
  const char* text;
  uint32_t length;
  bool numbered;
};

HeldShortName ShortNameToHold(const char* longName, uint32_t longLength, const char* alias, uint32_t aliasLength) {
  HeldShortName held{alias, aliasLength, false};
  if (aliasLength < 3 || aliasLength > 12) return held;
  uint32_t end = 0;  // the base of the alias: up to its dot
  while (end < aliasLength && alias[end] != '.') ++end;
  uint32_t digitsStart = end;
  while (digitsStart > 0 && alias[digitsStart - 1] >= '0' && alias[digitsStart - 1] <= '9') --digitsStart;
  uint32_t digitCount = end - digitsStart;
  if (digitCount == 0 || digitCount > 7 || digitsStart == 0 || alias[digitsStart - 1] != '~') return held;
  char made[kShortNameBuffer];
  int madeLength = NumberedShortName(longName, static_cast<int>(longLength), alias + digitsStart,
                                     static_cast<int>(digitCount), made);
  if (static_cast<uint32_t>(madeLength) != aliasLength || std::memcmp(made, alias, aliasLength) != 0) return held;
  return {alias + digitsStart, digitCount, true};
}

// A record from its stored head and its three strings (stored one after the
// other), in its own allocation or the chunks; nullptr when memory runs out.
FileRecord* MakeFileRecord(AreaFileTable& table, const uint8_t* head, const char* strings, bool inBlock) {
  uint32_t longLength = head[12];
  uint32_t shortLength = head[13];
  uint32_t descriptionLength = Read16(head + 14);
  HeldShortName held = ShortNameToHold(strings, longLength, strings + longLength, shortLength);
  size_t bytes = sizeof(FileRecord) + longLength + held.length + descriptionLength + 3;
  void* memory = inBlock ? TakeChunkBytes(table, bytes) : std::malloc(bytes);
  if (memory == nullptr) return nullptr;
  FileRecord* record = new (memory) FileRecord;
  char* longName = static_cast<char*>(memory) + sizeof(FileRecord);
  char* shortName = longName + longLength + 1;
  char* description = shortName + held.length + 1;
  std::memcpy(longName, strings, longLength);
  longName[longLength] = 0;
  std::memcpy(shortName, held.text, held.length);
  shortName[held.length] = 0;
  std::memcpy(description, strings + longLength + shortLength, descriptionLength);
  description[descriptionLength] = 0;
  record->longNameLength = static_cast<uint8_t>(longLength);
  record->shortNameLength = static_cast<uint8_t>(shortLength);
  record->shortTextLength = static_cast<uint8_t>(held.length);
  record->shortNameNumbered = held.numbered ? 1 : 0;
  record->descriptionLength = static_cast<uint16_t>(descriptionLength);
  record->fileTime = Read16(head);
  record->fileDate = Read16(head + 2);
  record->size = Read32(head + 8);
  record->inBlock = inBlock ? 1 : 0;
  SetFileReservedWords(record, {Read16(head + 4), Read16(head + 6)});
  return record;
}

uint32_t StoredStringBytes(const uint8_t* head) {
  return static_cast<uint32_t>(head[12]) + head[13] + Read16(head + 14);
}

// Reads one record at the reader's position; nullptr when it is not whole.
FileRecord* ReadFileRecord(AreaFileTable& table, DatabaseReader* reader, bool inBlock) {
  // A record wholly in the reader's buffer is made from there.
  const uint8_t* at = reader->buffer + reader->bufferIndex;
  uint32_t buffered = static_cast<uint32_t>(reader->bufferLength - reader->bufferIndex);
  uint32_t left = reader->end - reader->position;
  if (buffered >= kFileRecordHeadSize) {
    uint32_t bytes = kFileRecordHeadSize + StoredStringBytes(at);
    if (bytes <= buffered && bytes <= left) {
      FileRecord* record =
          MakeFileRecord(table, at, reinterpret_cast<const char*>(at) + kFileRecordHeadSize, inBlock);
      if (record == nullptr) return nullptr;
      reader->bufferIndex += static_cast<int>(bytes);
      reader->position += bytes;
      return record;
    }
  }
  uint8_t head[kFileRecordHeadSize];
  if (ReaderTake(reader, head, kFileRecordHeadSize) == -1) return nullptr;
  uint32_t stringBytes = StoredStringBytes(head);
  if (stringBytes > reader->end - reader->position) return nullptr;
  // The three strings are read together, then copied into a record of the right size.
  char* strings = ThreadLoadBuffers().strings;
  if (ReaderTake(reader, strings, stringBytes) == -1) return nullptr;
  return MakeFileRecord(table, head, strings, inBlock);
}

// Reads the area's records into table; the numbers go to counts when it is
// given, else into the area's head (and a damaged block is said on the console).
int LoadAreaFilesAs(AreaFileTable& table, int databaseHandle, int areaIndex, bool inBlock,
                    AreaCounts* counts = nullptr) {
  ReleaseAreaFileTable(table);
  if (areaIndex < 0 || areaIndex >= areaItemCount || databaseHandle == -1) return -1;
  AreaRecord* area = areaItems[areaIndex];
  DatabaseReader* reader = &ThreadLoadBuffers().reader;
  uint32_t wanted = area->fileCount;
  int started = ReaderStart(reader, databaseHandle, area->blockOffset);
  // Every record takes at least its head, so the file bounds how many can be there.
  uint32_t room = started == -1 ? 0 : (reader->end - reader->position) / kFileRecordHeadSize;
  if (ReserveTable(table, wanted < room ? wanted : room) == -1) started = -1;
  table.heldInBlock = inBlock;
  uint32_t total = 0;
  uint64_t totalBytes = 0;
  uint32_t loaded = 0;
  while (started != -1 && loaded < wanted) {
    if (loaded == table.capacity && ReserveTable(table, loaded + 1, true) == -1) break;
    FileRecord* record = ReadFileRecord(table, reader, inBlock);
    if (record == nullptr) break;
    table.files[loaded++] = record;
    table.held = loaded;
    total = AddAreaSize(total, record->size);
  }
  ApplyAreaExtras(areaIndex, table.files, loaded);
  for (uint32_t i = 0; i < loaded; ++i) totalBytes += FileSize(*table.files[i]);
  if (counts != nullptr) {
    *counts = AreaCounts{loaded, total, totalBytes, loaded < wanted};
  } else {
    if (loaded < wanted) ReportDamage(kLangAreaDatabaseDamaged);
    area->fileCount = loaded;
    area->totalSize = total;
    area->totalBytes = totalBytes;
  }
  return started == -1 && wanted > 0 ? -1 : static_cast<int>(loaded);
}

}  // namespace

void LoadAreaDatabase() {
  BuildAreaItems();
  AttachStoredHeads();
  LoadAreaExtras();
}

void RefreshAreaDatabase() {
  FileStamp now;
  FileStampOf(Config.areaInfo ? Config.areaInfo : "", &now);
  if (!SameFileStamp(now, knownDatabase)) LoadAreaDatabase();
}

void NoteAreaDatabaseWritten() { FileStampOf(Config.areaInfo ? Config.areaInfo : "", &knownDatabase); }

int ReserveAreaFiles(uint32_t count) { return ReserveTable(mainAreaFiles, count); }

void AdoptAreaFiles(FileRecord** files, uint32_t room) {
  std::free(mainAreaFiles.files);
  mainAreaFiles.files = files;
  mainAreaFiles.capacity = room;
}

void ReleaseAreaFileTable(AreaFileTable& table) {
  if (table.heldInBlock) {
    // Records in the chunks have nothing of their own to free.
    if (table.held > 0) std::memset(table.files, 0, sizeof(FileRecord*) * table.held);
  } else {
    for (uint32_t i = 0; i < table.held; ++i) {
      FreeFileRecord(table.files[i]);
      table.files[i] = nullptr;
    }
  }
  table.held = 0;
  table.heldInBlock = false;
  table.chunkInUse = nullptr;  // the chunks stay for the next load in block
  ForgetBlockAsides();
}

void FreeAreaFileTable(AreaFileTable& table) {
  if (table.held > 0) ReleaseAreaFileTable(table);
  for (RecordChunk* chunk = table.firstChunk; chunk != nullptr;) {
    RecordChunk* next = chunk->next;
    std::free(chunk);
    chunk = next;
  }
  std::free(table.files);
  table = AreaFileTable{};
}

void ReleaseAreaFiles() { ReleaseAreaFileTable(mainAreaFiles); }

int LoadAreaFiles(int databaseHandle, int areaIndex) {
  return LoadAreaFilesAs(mainAreaFiles, databaseHandle, areaIndex, false);
}

int LoadAreaFilesInBlock(int databaseHandle, int areaIndex) {
  return LoadAreaFilesAs(mainAreaFiles, databaseHandle, areaIndex, true);
}

int LoadAreaFilesInto(AreaFileTable& table, int databaseHandle, int areaIndex, AreaCounts* counts) {
  return LoadAreaFilesAs(table, databaseHandle, areaIndex, true, counts);
}

FileRecord* NewFileRecord(const char* longName, int longLength, const char* shortName,
                          int shortLength, const char* description, int descriptionLength, bool inBlock) {
  // The names are found after the record by their stored lengths, so they are
  // never longer than a length byte holds.
  if (longLength > 255) longLength = 255;
  if (shortLength > 255) shortLength = 255;
  HeldShortName held = ShortNameToHold(longName, static_cast<uint32_t>(longLength), shortName,
                                       static_cast<uint32_t>(shortLength));
  size_t bytes = sizeof(FileRecord) + static_cast<size_t>(longLength) + held.length +
                 static_cast<size_t>(descriptionLength) + 3;
  void* block = inBlock ? TakeChunkBytes(mainAreaFiles, bytes) : std::malloc(bytes);
  if (block == nullptr) return nullptr;
  FileRecord* record = new (block) FileRecord;
  record->inBlock = inBlock ? 1 : 0;
  char* strings = static_cast<char*>(block) + sizeof(FileRecord);
  CopyMemory8(strings, longName, longLength);
  strings[longLength] = 0;
  char* shortCopy = strings + longLength + 1;
  CopyMemory8(shortCopy, held.text, static_cast<int>(held.length));
  shortCopy[held.length] = 0;
  char* descriptionCopy = shortCopy + held.length + 1;
  CopyMemory8(descriptionCopy, description, descriptionLength);
  descriptionCopy[descriptionLength] = 0;
  record->longNameLength = static_cast<uint8_t>(longLength);
  record->shortNameLength = static_cast<uint8_t>(shortLength);
  record->shortTextLength = static_cast<uint8_t>(held.length);
  record->shortNameNumbered = held.numbered ? 1 : 0;
  record->descriptionLength = static_cast<uint16_t>(descriptionLength);
  return record;
}

const char* FileShortName(const FileRecord& record, char* buffer) {
  if (!record.shortNameNumbered) return FileShortText(record);
  NumberedShortName(FileLongName(record), record.longNameLength, FileShortText(record), record.shortTextLength, buffer);
  return buffer;
}

void FreeFileRecord(FileRecord* record) {
  if (record != nullptr && record->inBlock) return;  // freed with its chunk
  if (record != nullptr) ForgetAside(record);
  std::free(record);
}

void SetFileBigSize(FileRecord* record, uint64_t size) {
  bool big = record->size == kStoredSizeLimit && size > kStoredSizeLimit;
  if (!big && !record->hasBigSize) return;  // nearly every file: nothing kept
  std::lock_guard<std::mutex> hold(asidesLock);
  record->hasBigSize = big;
  if (RecordAside* aside = AsideAfterChange(record)) aside->bigSize = size;
}

uint64_t FileBigSize(const FileRecord& record) {
  std::lock_guard<std::mutex> hold(asidesLock);
  auto found = asides.find(&record);
  return record.hasBigSize && found != asides.end() ? found->second.bigSize : record.size;
}

void SetFileReservedWords(FileRecord* record, ReservedWords words) {
  bool other = words.time != ReservedTimeFor(record->fileDate) || words.date != kReservedDate;
  if (!other && !record->hasOtherReserved) return;
  std::lock_guard<std::mutex> hold(asidesLock);
  record->hasOtherReserved = other;
  if (RecordAside* aside = AsideAfterChange(record)) aside->reserved = words;
}

ReservedWords FileReservedWords(const FileRecord& record) {
  if (record.hasOtherReserved) {
    std::lock_guard<std::mutex> hold(asidesLock);
    auto found = asides.find(&record);
    if (found != asides.end()) return found->second.reserved;
  }
  return {ReservedTimeFor(record.fileDate), kReservedDate};
}

const char* AreaFirstName(int areaIndex) {
  if (areaIndex < 0 || areaIndex >= areaItemCount) return "";
  AreaRecord* area = areaItems[areaIndex];
  return area->nameCount > 0 && area->names[0] ? area->names[0] : "";
}

uint32_t AddAreaSize(uint32_t total, uint32_t size) {
  return size > 0xFFFFFFFFu - total ? 0xFFFFFFFFu : total + size;
}
