// The file beside the area database: entries per area block, then the heads,
// then a trailer that ties the file to the database it was written with.
//
// Layout (little-endian): "KXE1"; the entries; the heads, each the block's
// offset and record count in the database and the offset of its entries; the
// trailer: the database's length, the heads' offset, their count, "KXE1".
// An entry is 24 bytes: the key (a hash of the long name, the stored size,
// time and date) and what it keeps (the size in 64 bits, the arrival date).
#include "scan/area_extras.h"

#include <cstring>
#include <vector>

#include "config/config.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/database_stream.h"

namespace {

constexpr char kMagic[4] = {'K', 'X', 'E', '1'};
constexpr uint32_t kEntryBytes = 24;
constexpr uint32_t kHeadBytes = 12;
constexpr uint32_t kTrailerBytes = 14;
constexpr int kPathSize = 1024;

struct ExtrasHead {
  uint32_t blockOffset;  // in the database
  uint32_t fileCount;
  uint32_t entriesAt;  // in this file
};

std::vector<ExtrasHead> heads;  // of the file beside the database now loaded
std::vector<ExtrasHead> written;  // SCAN: the heads of the file being written
DatabaseReader extrasReader;
// Each thread that loads records reads their entries through its own (BUILD
// loads areas on several threads), made on its first use.
thread_local constinit DatabaseReader* entriesReader = nullptr;
DatabaseWriter extrasWriter;
int writeHandle = -1;
// What FinishAreaExtras left for PutAreaExtrasInPlace.
enum class Finished { kNothing, kWhole, kBroken };
Finished finished = Finished::kNothing;

bool ExtrasPath(char* path, const char* suffix) {
  const char* info = Config.areaInfo ? Config.areaInfo : "";
  if (info[0] == 0 || StringLength(info) + StringLength(suffix) + 7 >= kPathSize) return false;
  StringAppend(StringAppend(StringCopy(path, info), ".extra"), suffix);
  return true;
}

uint32_t NameKey(const FileRecord& record) {
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < record.longNameLength; ++i) {
    hash ^= static_cast<uint8_t>(FileLongName(record)[i]);
    hash *= 16777619u;
  }
  return hash;
}

uint32_t DatabaseLength() {
  int handle = FileOpen(Config.areaInfo ? Config.areaInfo : "");
  if (handle == -1) return 0;
  uint32_t length = FileLength(handle);
  FileClose(handle);
  return length;
}

// The heads, when the trailer names the database as it is now.
bool ReadHeads(int handle) {
  uint32_t length = FileLength(handle);
  uint8_t trailer[kTrailerBytes];
  if (length < sizeof kMagic + kTrailerBytes || FileSeek(handle, length - kTrailerBytes) == -1 ||
      FileRead(handle, trailer, kTrailerBytes) != static_cast<int>(kTrailerBytes) ||
      std::memcmp(trailer + 10, kMagic, sizeof kMagic) != 0 || Read32(trailer) != DatabaseLength())
    return false;
  uint32_t headsAt = Read32(trailer + 4);
  uint32_t count = Read16(trailer + 8);
  if (headsAt > length - kTrailerBytes || count > (length - kTrailerBytes - headsAt) / kHeadBytes) return false;
  if (ReaderStart(&extrasReader, handle, headsAt) == -1) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[kHeadBytes];
    if (ReaderTake(&extrasReader, bytes, kHeadBytes) == -1) return false;
    heads.push_back({Read32(bytes), Read32(bytes + 4), Read32(bytes + 8)});
  }
  return true;
}

const ExtrasHead* HeadOf(const AreaRecord& area, uint32_t count) {
  for (const ExtrasHead& head : heads) {
    if (head.blockOffset == area.blockOffset && head.fileCount == count) return &head;
  }
  return nullptr;
}

void ApplyEntry(const uint8_t* entry, FileRecord* record) {
  if (Read32(entry) != NameKey(*record) || Read32(entry + 4) != record->size ||
      Read16(entry + 8) != record->fileTime || Read16(entry + 10) != record->fileDate)
    return;
  uint64_t size = (static_cast<uint64_t>(Read32(entry + 12)) << 32) | Read32(entry + 16);
  // Only a stored size that stands for 4 GiB or more is replaced.
  if (record->size == kStoredSizeLimit && size > kStoredSizeLimit) SetFileBigSize(record, size);
  record->arrivalDate = Read16(entry + 20);
}

void PutEntry(const FileRecord& record) {
  uint64_t size = FileSize(record);
  WriterPut32(&extrasWriter, NameKey(record));
  WriterPut32(&extrasWriter, record.size);
  WriterPut16(&extrasWriter, record.fileTime);
  WriterPut16(&extrasWriter, record.fileDate);
  WriterPut32(&extrasWriter, static_cast<uint32_t>(size >> 32));
  WriterPut32(&extrasWriter, static_cast<uint32_t>(size));
  WriterPut16(&extrasWriter, record.arrivalDate);
  WriterPut16(&extrasWriter, 0);
}

}  // namespace

void LoadAreaExtras() {
  heads.clear();
  char path[kPathSize];
  if (!ExtrasPath(path, "")) return;
  int handle = FileOpen(path);
  if (handle == -1) return;
  if (!ReadHeads(handle)) heads.clear();
  FileClose(handle);
}

void ApplyAreaExtras(int areaIndex, FileRecord* const* files, uint32_t count) {
  if (heads.empty() || count == 0 || areaIndex < 0 || areaIndex >= areaItemCount) return;
  const ExtrasHead* head = HeadOf(*areaItems[areaIndex], count);
  char path[kPathSize];
  if (head == nullptr || !ExtrasPath(path, "")) return;
  int handle = FileOpen(path);
  if (handle == -1) return;
  if (entriesReader == nullptr) entriesReader = new DatabaseReader;
  if (ReaderStart(entriesReader, handle, head->entriesAt) == 0) {
    uint8_t entry[kEntryBytes];
    for (uint32_t i = 0; i < count && ReaderTake(entriesReader, entry, kEntryBytes) == 0; ++i)
      ApplyEntry(entry, files[i]);
  }
  FileClose(handle);
}

void StartAreaExtras() {
  DiscardAreaExtras();
  char path[kPathSize];
  if (!ExtrasPath(path, ".tmp")) return;
  writeHandle = FileCreateTemporary(path);
  if (writeHandle == -1) return;
  WriterStart(&extrasWriter, writeHandle, 0);
  WriterPut(&extrasWriter, kMagic, sizeof kMagic);
}

void AddAreaExtras(int areaIndex, uint32_t count) {
  if (writeHandle == -1) return;
  written.push_back({areaItems[areaIndex]->blockOffset, count, extrasWriter.position});
  for (uint32_t i = 0; i < count; ++i) PutEntry(*areaFiles[i]);
}

void FinishAreaExtras(uint32_t databaseLength) {
  if (writeHandle == -1) return;
  uint32_t headsAt = extrasWriter.position;
  for (const ExtrasHead& head : written) {
    WriterPut32(&extrasWriter, head.blockOffset);
    WriterPut32(&extrasWriter, head.fileCount);
    WriterPut32(&extrasWriter, head.entriesAt);
  }
  WriterPut32(&extrasWriter, databaseLength);
  WriterPut32(&extrasWriter, headsAt);
  WriterPut16(&extrasWriter, static_cast<uint16_t>(written.size()));
  WriterPut(&extrasWriter, kMagic, sizeof kMagic);
  bool good = WriterFlush(&extrasWriter) == 0 && FileCommit(writeHandle) == 0;
  good = FileClose(writeHandle) == 0 && good;
  writeHandle = -1;
  written.clear();
  finished = good ? Finished::kWhole : Finished::kBroken;
}

int PutAreaExtrasInPlace() {
  if (finished == Finished::kNothing) return -1;
  bool good = finished == Finished::kWhole;
  finished = Finished::kNothing;
  char temporary[kPathSize], path[kPathSize];
  ExtrasPath(temporary, ".tmp");
  ExtrasPath(path, "");
  if (!good || FileRename(temporary, path) == -1) {
    FileDelete(temporary);
    return -1;
  }
  LoadAreaExtras();
  return 0;
}

void DiscardAreaExtras() {
  written.clear();
  bool made = writeHandle != -1 || finished != Finished::kNothing;
  finished = Finished::kNothing;
  if (!made) return;
  if (writeHandle != -1) FileClose(writeHandle);
  writeHandle = -1;
  char temporary[kPathSize];
  if (ExtrasPath(temporary, ".tmp")) FileDelete(temporary);
}
