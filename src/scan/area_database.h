// The area database: area heads attached to the configured areas and the file
// records of one area at a time.
#pragma once
#include <cstdint>

constexpr int kAreaCapacity = 1000;
constexpr int kAreaFilesCapacity = 100000;  // initial slots; the table grows beyond
constexpr int kAreaMaxStrings = 10;
constexpr int kAreaHeadFixedSize = 14;
constexpr int kFileRecordHeadSize = 16;
constexpr uint16_t kReservedDate = 0x8800;  // year field 68, month 0, day 0
// The reserved time word SCAN stores with a record of this file date.
constexpr uint16_t ReservedTimeFor(uint16_t fileDate) { return static_cast<uint16_t>((fileDate & 31) * 2048); }
// The stored size of a file of 4 GiB or more; its true size is kept beside
// the database (scan/area_extras.h).
constexpr uint32_t kStoredSizeLimit = 0xFFFFFFFFu;

struct AreaRecord {
  uint32_t fileCount = 0;
  uint32_t totalSize = 0;
  uint32_t blockOffset = 0;
  uint64_t totalBytes = 0;  // the files' true sizes summed in 64 bits; never stored
  uint8_t nameCount = 0;
  uint8_t pathCount = 0;
  uint8_t nameLengths[kAreaMaxStrings] = {};
  uint8_t pathLengths[kAreaMaxStrings] = {};
  char* names[kAreaMaxStrings] = {};
  char* paths[kAreaMaxStrings] = {};
  uint8_t pathCut = 0;  // the configured path was longer than a stored one; never stored
};

// The 16-byte stored head, then the three strings (kept zero-terminated).
// The head's two reserved words are not held: SCAN stores ReservedTimeFor the
// file date and kReservedDate in every record it makes, and a record read
// with other words (written elsewhere, or edited) keeps them aside
// (SetFileReservedWords), so that it is written back as it was read.
// A record and its strings are one allocation (or a piece of a block, see
// LoadAreaFilesInBlock); FreeFileRecord releases both. The strings follow the
// record itself (FileLongName, FileShortName, FileDescription), so a record
// keeps no pointers to them; a description edited in files.bbs is kept aside
// for the rest of the area's scan (descriptionEdited).
struct FileRecord {
  uint16_t fileTime = 0;
  uint16_t fileDate = 0;
  uint32_t size = 0;
  uint8_t longNameLength = 0;
  uint8_t shortNameLength = 0;
  uint16_t descriptionLength = 0;
  uint16_t arrivalDate = 0;  // DOS date SCAN first saw the file; 0 unknown
  uint8_t seen : 1 = 0;  // SCAN: found again in the directory; never stored
  uint8_t inBlock : 1 = 0;  // read by LoadAreaFilesInBlock: not an allocation of its own
  uint8_t descriptionEdited : 1 = 0;  // SCAN: the description is the one kept by EditedDescription
  // A file of 4 GiB or more (size holds kStoredSizeLimit) whose true size is
  // known: it is kept aside (SetFileBigSize), as such files are rare.
  uint8_t hasBigSize : 1 = 0;
  // The stored reserved words are not those SCAN makes: they are kept aside.
  uint8_t hasOtherReserved : 1 = 0;
  // The alias is the one its long name gives with a number (NumberedShortName):
  // only the number's digits are held after the long name.
  uint8_t shortNameNumbered : 1 = 0;
  uint8_t shortTextLength = 0;  // bytes of alias text held after the long name
};

static_assert(sizeof(FileRecord) == 16, "a million records held at once: every byte counts");

extern AreaRecord* areaItems[kAreaCapacity];
extern int areaItemCount;

struct RecordChunk;
// The records of one area at a time, with the blocks a load in block reads
// them into. The main flow's is mainAreaFiles, named areaFiles,
// areaFilesCapacity and areaFilesHeld below; BUILD gives each list writer one
// of its own, so that lists are written side by side (the heads in areaItems
// are shared and only read there).
struct AreaFileTable {
  FileRecord** files = nullptr;  // capacity slots
  uint32_t capacity = 0;
  uint32_t held = 0;  // records in slots 0 .. held-1 still allocated
  bool heldInBlock = false;  // the held records were read by a load in block
  RecordChunk* firstChunk = nullptr;
  RecordChunk* chunkInUse = nullptr;  // null: none taken since the last release
};
extern AreaFileTable mainAreaFiles;
inline FileRecord**& areaFiles = mainAreaFiles.files;
inline uint32_t& areaFilesCapacity = mainAreaFiles.capacity;
inline uint32_t& areaFilesHeld = mainAreaFiles.held;

// Rebuilds areaItems from Config.areas and attaches the heads stored in the
// file named by AreaInfo (missing file: every area empty).
void LoadAreaDatabase();
// Another run may have replaced the database since this one read its heads
// (it waited for the run lock, or the editor stayed open): the heads are read
// again when the file is not the one last read or written here.
void RefreshAreaDatabase();
// The database file now under the AreaInfo name is the one this run wrote.
void NoteAreaDatabaseWritten();
// Reads the records of area areaIndex from the open database into areaFiles.
// Records held from an earlier call are freed first. Returns the number read,
// -1 when nothing could be read. A block damaged part-way keeps the records
// read whole; the area's fileCount and totalSize then describe what was read.
int LoadAreaFiles(int databaseHandle, int areaIndex);
// The same for records that are all done with at the next ReleaseAreaFiles
// (BUILD, and SCAN's area with its new records): they are read into large
// blocks kept from load to load instead of one allocation each, and
// FreeFileRecord leaves them alone.
int LoadAreaFilesInBlock(int databaseHandle, int areaIndex);
// The numbers of an area's records as one load read them.
struct AreaCounts {
  uint32_t fileCount = 0;
  uint32_t totalSize = 0;   // as stored: held at 4294967295
  uint64_t totalBytes = 0;  // the true sizes
  bool damaged = false;     // the block ended before its records did
};
// LoadAreaFilesInBlock into a table of the caller's, on any thread: the
// numbers go to counts, the area's head stays as it was read, and a damaged
// block is said in counts instead of on the console.
int LoadAreaFilesInto(AreaFileTable& table, int databaseHandle, int areaIndex, AreaCounts* counts);
// Gives back the records of table (its blocks stay for the next load);
// FreeAreaFileTable frees everything it holds.
void ReleaseAreaFileTable(AreaFileTable& table);
void FreeAreaFileTable(AreaFileTable& table);
// Makes room for count slots in areaFiles (keeping their contents); -1 when
// memory runs out.
int ReserveAreaFiles(uint32_t count);
// areaFiles, holding no records, becomes files (room slots, made with malloc):
// a table of records made elsewhere taken over instead of copied.
void AdoptAreaFiles(FileRecord** files, uint32_t room);
// Frees the records in areaFiles slots 0 .. areaFilesHeld-1.
void ReleaseAreaFiles();

// A record in its own allocation, or (inBlock) in the blocks of
// LoadAreaFilesInBlock, which ReleaseAreaFiles gives back all at once.
FileRecord* NewFileRecord(const char* longName, int longLength, const char* shortName,
                          int shortLength, const char* description, int descriptionLength,
                          bool inBlock = false);
void FreeFileRecord(FileRecord* record);
// The first name of an area ("" when its line has none), for messages.
const char* AreaFirstName(int areaIndex);
// The names stored right after the record (NewFileRecord, the loads).
inline const char* FileLongName(const FileRecord& record) {
  return reinterpret_cast<const char*>(&record + 1);
}
// The alias as held after the long name: the alias itself, or the digits of
// its number (shortNameNumbered).
inline const char* FileShortText(const FileRecord& record) {
  return FileLongName(record) + record.longNameLength + 1;
}
// Room for an alias made again from its number.
constexpr int kShortNameBuffer = 16;
// The 8.3 alias (shortNameLength bytes, zero-terminated): where it is held,
// or made in buffer (kShortNameBuffer bytes) from its number.
const char* FileShortName(const FileRecord& record, char* buffer);
// The description SCAN took from the node's own files.bbs for this record
// (scan/own_files_bbs.cpp); "" once the area's scan is over.
const char* EditedDescription(const FileRecord& record);
inline const char* FileDescription(const FileRecord& record) {
  if (record.descriptionEdited) return EditedDescription(record);
  return FileShortText(record) + record.shortTextLength + 1;
}
// The true size of a file of 4 GiB or more: kept when size is above what the
// record stores and the record stores kStoredSizeLimit, dropped otherwise.
void SetFileBigSize(FileRecord* record, uint64_t size);
// The size SetFileBigSize kept (hasBigSize records only).
uint64_t FileBigSize(const FileRecord& record);
// The record's stored reserved words: those kept aside when it was read with
// words of its own, else the ones SCAN makes for its date.
struct ReservedWords {
  uint16_t time;
  uint16_t date;
};
void SetFileReservedWords(FileRecord* record, ReservedWords words);
ReservedWords FileReservedWords(const FileRecord& record);
// The file's size in bytes: the true size, also of 4 GiB and more.
inline uint64_t FileSize(const FileRecord& record) { return record.hasBigSize ? FileBigSize(record) : record.size; }
// Adds size to a 32-bit total, holding at 4294967295 instead of wrapping.
uint32_t AddAreaSize(uint32_t total, uint32_t size);
