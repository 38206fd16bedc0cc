// File and directory services with small integer handles (-1 = failure).
// Paths are CP866 inside the program and converted to the host encoding here.
// Where an area file or an unpacker's output is opened, the last path
// component is matched without regard to case when the exact name is missing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DateRecord {
  uint16_t year;  // full year, e.g. 2001
  uint8_t month;  // 1-12
  uint8_t day;    // 1-31
};

struct TimeRecord {
  uint8_t hour, minute, second, hundredths;
};

// Short-name search record: 23 attribute, 24 time, 26 date, 28 size (32 bits),
// 32 name. Linux keeps no 8.3 alias on disk, so the name at byte 32 is the
// entry's own name (up to 259 bytes, zero-terminated): the caller can delete it.
struct FindRecord {
  uint8_t bytes[32 + 260];
  void* state = nullptr;  // host search state between FindFirst and FindNext
};
constexpr int kFindAttribute = 23;
constexpr int kFindTime = 24;
constexpr int kFindDate = 26;
constexpr int kFindSize = 28;
constexpr int kFindNameOffset = 32;

// Long-name search result, laid out as the 318-byte record callers read:
// 0 attributes (bit 4 directory), 20 last-write time, 22 last-write date,
// 28 size high 32 bits, 32 size low 32 bits (4294967295 for 4 GiB or more, as
// FileLength gives it), 44 long name (260), 304 short name (14).
struct LongFindRecord {
  uint8_t bytes[318];
};
constexpr int kLongFindAttributes = 0;
constexpr int kLongFindWriteTime = 20;
constexpr int kLongFindWriteDate = 22;
constexpr int kLongFindSizeHigh = 28;
constexpr int kLongFindSizeLow = 32;
// The true low 32 bits of a size of 4 GiB or more (a reserved field of the DOS
// record), so that a caller can tell the size in 64 bits.
constexpr int kLongFindSizeLowExact = 36;
constexpr int kLongFindLongName = 44;
constexpr int kLongFindShortName = 304;
constexpr uint8_t kAttributeHidden = 0x02;     // names beginning with "."
constexpr uint8_t kAttributeDirectory = 0x10;

// Longest path, in bytes on the host, that the operations accept; a longer
// one is refused with -1.
constexpr int kMaxHostPath = 4096;

// FileOpen and LongFileOpen open an existing file for reading only (a write
// through that handle gives -1); a missing exact name is looked up without
// regard to case (ResolvePathNoCase). Directories and pipes are refused.
// FileCreate creates exactly the name given.
int FileOpen(const char* path);
int FileCreate(const char* path);
// Opens the file for writing at its end, creating it when it is missing: every
// write goes to the end, whatever the file's size (a log).
int FileOpenAppend(const char* path);
// FileCreate for a file written in full before it is renamed or kept (a new area
// database, a list, a ".new" file): should the process end by SIGTERM, SIGINT or
// SIGHUP first, the cut file is removed. FileRename of it and FileDelete of it end
// that; FileKeepOnSignal ends it for a file complete under its own name.
int FileCreateTemporary(const char* path);
void FileKeepOnSignal(const char* path);
int FileRead(int handle, void* buffer, int count);
int FileWrite(int handle, const void* buffer, int count);
int FileClose(int handle);
// Waits until the file's data is on the storage device; -1 when it cannot be.
int FileCommit(int handle);
int FileSeek(int handle, uint32_t position);
uint32_t FileTell(int handle);
uint32_t FileLength(int handle);  // leaves the position at 0; 4 GiB or more: 4294967295
int FileDelete(const char* path);
// What tells one content of a file from another cheaply: the file itself
// (device and inode), its size and its modification time.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified = 0;  // nanoseconds
};
// The stamp of the file at path; -1 (stamp zeroed) when it does not exist.
int FileStampOf(const char* path, FileStamp* stamp);
bool SameFileStamp(const FileStamp& a, const FileStamp& b);
// True when both files exist and path was modified later than other.
bool FileIsNewer(const char* path, const char* other);
void FileSetAttributes(const char* path, uint8_t attributes);  // no effect on POSIX
// True when path names something that is neither a regular file nor a
// directory (a pipe, a socket, a device), following links.
bool IsSpecialFile(const char* path);
// True when path names a directory, following links.
bool IsDirectory(const char* path);
// The file path names, to tell whether two names are one file: the absolute
// host path with the links, dots and doubled slashes of its directory
// resolved, and of the name itself when it exists. "" when path has no host
// form; a directory that does not exist is kept as written.
std::string FileIdentity(const char* path);
// Replaces newPath in one step when it exists, and syncs newPath's directory
// so that the new name survives a power loss; -1 when the rename failed.
int FileRename(const char* oldPath, const char* newPath);
// Replacing a file whole: the new content goes to target + ".new", which is then
// renamed to target. ReplacementTarget gives the file that path names, the end
// of its symbolic links, so that a link stays a link and its file is replaced.
// FileCreateReplacement creates (truncates) the ".new" file (as FileCreateTemporary
// does), with the permission
// bits of target when target exists, and puts its name into temporary.
// Both: -1 when a name does not fit into size bytes (or the create failed).
int ReplacementTarget(const char* path, char* target, int size);
int FileCreateReplacement(const char* target, char* temporary, int size);
// Makes a symbolic link at linkPath that points to target; -1 when it cannot.
int FileLinkTo(const char* target, const char* linkPath);
void DirMake(const char* path);
int DirRemove(const char* path);
void DirChange(const char* path);
// The absolute working directory ("/" at the root, no trailing "/" below it).
// 0, or -1 with an empty buffer when it does not fit or is not CP866.
int DirGetCurrent(char* buffer, int size);

// The path with its last component spelled as it is on disk: the path itself
// when it exists, else the first entry of its directory (in listing order)
// whose name equals the last component by CompareNoCase. 0, or -1 when
// nothing matches or resolved (size bytes) is too small.
int ResolvePathNoCase(const char* path, char* resolved, int size);
// While a directory is held, ResolvePathNoCase searches one sorted table of its
// names, read at the first lookup that needs it, instead of reading the
// directory for every name (SCAN looks up several names per new file in an
// area directory that may hold thousands). directory ends with "/", as the
// directory part of the looked-up paths does; DropNameIndex forgets it.
void HoldNameIndex(const char* directory);
void DropNameIndex();

// Searches. A pattern is a directory and a mask ("dir/*.*", "*.zip"): "*"
// any run, "?" one character, letters compared as CompareNoCase, and "*.*"
// matches every name, with or without a dot. Entries come sorted by
// CompareNoCase. "." and ".." are never listed (every caller skipped them).
// Names beginning with "." carry the hidden attribute and are listed only when
// the allowed set includes it (bit 1); directories only with bit 4.
//
// Short-name search (the temporary-directory cleaner): symbolic links and
// other special entries are listed as files, never followed, so deleting them
// removes the link only. FindNext frees the state at the end of the listing;
// FindClose is for a listing left early.
int FindFirst(const char* pattern, int attributeMask, FindRecord* record);
int FindNext(FindRecord* record);
void FindClose(FindRecord* record);  // host addition: releases the search state

// Long-name search: symbolic links to files are followed (size and time of the
// target), links to directories, broken links and special files (pipes,
// devices, sockets) are not listed, so a walk cannot loop or hang. The whole
// directory is read and sorted once by LongFindFirst; the handle keeps it.
// The short name at byte 304 is empty when the long name is a valid 8.3 name,
// else made from it as long-name file systems did (PROGRA~1.TXT). The low byte
// of attributes holds the bits an entry may carry, the high byte those it must.
int LongFindFirst(const char* pattern, int attributes, int32_t* searchHandle,
                  LongFindRecord* record);
int LongFindNext(int32_t* searchHandle, LongFindRecord* record);
void LongFindClose(int32_t* searchHandle);
// Searches the handle's listing again from its start with another mask (a
// last component, no "/") and attributes, without reading the directory
// again: a walk lists the subdirectories, enters them, then lists the files
// of the same reading. Entries that a search for directories took by name
// alone get their status read now, as a new listing would read it. -1 at no
// match (the handle stays) or when the directory cannot be opened (the
// handle is closed, LastFileError tells why).
//
// A directory of many files (more than KESTRAN_LARGE_DIRECTORY) is read for
// its directories alone; LongFindAgain then reads its files a chunk at a time
// in directory order and, given a taker, offers each chunk to it first: the
// files it takes are not listed, so a walk that is done with most of them at
// once never holds a table of them all. The files left are listed sorted as
// ever (only those the mask and attributes let through), unless one of them
// needs the whole directory: a long name, whose alias depends on every name
// of its stem, or one the taker asks for all with kListAll. Then every file
// of the directory is listed, those taken included, as without a taker.
struct OfferedFile {
  const char* name;   // CP866
  uint32_t size;      // as the listing gives it, 4 GiB and more as 4294967295
  uint64_t fullSize;  // the true size
};
enum class OfferAnswer {
  kGoOn,     // the files marked are taken
  kListAll,  // list every file: the walk must see them all together
  kStop,     // the walk stops: no file is listed
};
struct FileTaker {
  // Marks taken[i] (0 at first) for each file of the chunk it takes.
  OfferAnswer (*take)(void* context, const OfferedFile* files, int count, uint8_t* taken);
  void* context;
};
int LongFindAgain(int32_t* searchHandle, const char* mask, int attributes, LongFindRecord* record,
                  const FileTaker* taker = nullptr);
// Looks ahead in a running long-name search without moving it: each call gives
// the entry after the one the previous call gave (at first, the one LongFindNext
// will give next; never one LongFindNext has already given). -1 at the end.
int LongFindPeekNext(const int32_t* searchHandle, LongFindRecord* record);
// The long names and 32-bit sizes of the entry the search gave last and of
// those LongFindNext will give, in that order, at most limit of them, for work
// done on all of them at once; the names stay valid until the handle is
// closed (see LongFindGiveBackPassed). -1 for no search.
int LongFindCurrentAndRest(const int32_t* searchHandle, std::size_t limit, std::vector<const char*>* names,
                           std::vector<uint32_t>* sizes);
// A search gone through once: from now on what it has passed is given back to
// the host as it goes on (in directories of many files), so a walk through a
// directory of a million files ends holding little of its table. The entry
// it gave last, those after it, and the names LongFindCurrentAndRest handed
// out last stay until it moves past them; LongFindAgain ends such a search (-1).
void LongFindGiveBackPassed(const int32_t* searchHandle);
// A walk that searches root (a CP866 path ending in "/") with LongFindFirst
// for directories, then each subdirectory the same way, depth first in
// listing order, entering those that enters lets through (directoryLength:
// the length of the path the name is added to). Helpers of the work pool
// read the tables ahead while the walk goes on, as LongFindFirst and
// LongFindAgain would read them then. Nothing is read ahead on one processor.
void LongFindExpectWalk(const char* root, bool (*enters)(int directoryLength, const char* name));
// Forgets the walk expected and the tables read ahead for it.
void LongFindForgetExpected();
int LongFileOpen(const char* path);  // an existing regular file; read-only fallback
// A file that an unpacker left in the temporary directory, read-only, found as
// LongFileOpen finds it; -1 for a symbolic link or a file with other hard links,
// so that an archive cannot make the program read a file from elsewhere.
int UnpackedFileOpen(const char* path);

// Called by the long-name search for each directory entry whose name cannot be
// represented in CP866 and is therefore not listed: the directory as the
// pattern named it followed by the name, unrepresentable characters as "?".
// A directory is reported by the listings that include directories, a file by
// the listings without directories, so the usual pair of listings over one
// directory reports each name once. Null (the default) reports nothing.
extern void (*unlistableNameHook)(const char* nameShown);

// The reason the last failed file or directory operation gave, as a short
// English text ("No space left on device"); 0 / "" when nothing failed.
int LastFileError();
const char* FileErrorText(int error);

void GetDate(DateRecord* date);
void GetTime(TimeRecord* time);
