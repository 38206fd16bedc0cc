// Reading one host directory into a sorted table of CP866 entries: the common
// ground of the long-name search, the short-name search and the
// case-insensitive open.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry of a directory table; its names lie in the table's text, so a
// directory of a million files costs a few dozen bytes a file.
struct DirEntry {
  uint32_t name = 0;          // offset of the CP866 name in the table's text
  uint32_t shortName = 0;     // offset of the 8.3 alias, "" when name is itself 8.3
  uint32_t sizeHigh = 0;
  uint32_t sizeLowExact = 0;  // the true low 32 bits
  uint32_t position = 0;      // its place in the order the directory itself gives
  uint16_t time = 0;          // DOS packed last-write time and date
  uint16_t date = 0;
  uint8_t attributes = 0;
  uint8_t hasHostName = 0;    // the name on disk (other bytes) follows the name in the text
};

// How a block of a table's text goes back: the first is taken from the heap
// (a directory of a few hundred names needs no more, and maps nothing); the
// others have pages of their own and go straight back to the host when freed,
// so a table given back while a walk passes it leaves nothing resident behind.
struct DirTextBlockFree {
  bool mapped = true;
  void operator()(char* block) const;
};

// The names of a table, zero-terminated, in blocks that never move: a name
// found once stays where it is while the table lives.
struct DirText {
  std::vector<std::unique_ptr<char[], DirTextBlockFree>> blocks;
  uint32_t used = 0;  // in the last block
};

struct DirTable {
  DirText text;
  std::vector<DirEntry> entries;
};

// Puts a zero-terminated copy of length bytes of text into the table's text
// and gives its offset; the empty string has offset 0 in every table.
uint32_t AddDirText(DirText* text, const char* bytes, size_t length);
inline const char* DirTextAt(const DirText& text, uint32_t offset);
inline const char* DirName(const DirTable& table, const DirEntry& entry) { return DirTextAt(table.text, entry.name); }
inline const char* DirShortName(const DirTable& table, const DirEntry& entry) {
  return DirTextAt(table.text, entry.shortName);
}
// The name on disk: the name itself unless hasHostName.
const char* DirHostName(const DirTable& table, const DirEntry& entry);
// An entry of the name (and the other name on disk, or null) at the table's end.
DirEntry* AddDirEntry(DirTable* table, const char* name, const char* hostName);
// Sizes are 32 bits wherever stored: 4 GiB or more reads as 4294967295, the
// same value FileLength gives.
inline uint32_t DirSizeLow(const DirEntry& entry) { return entry.sizeHigh != 0 ? 0xFFFFFFFFu : entry.sizeLowExact; }

constexpr uint32_t kDirTextBlockBits = 16;  // 64 KiB: more than the longest name and its alias
inline const char* DirTextAt(const DirText& text, uint32_t offset) {
  return text.blocks[offset >> kDirTextBlockBits].get() + (offset & ((1u << kDirTextBlockBits) - 1));
}

// A search through a table of at least this many entries may give back what
// it passed (KESTRAN_GIVE_BACK_LEAST sets another bound); smaller tables are
// kept whole.
size_t GivenBackTableLeast();
// Gives the memory of the entries before the to-th back to the host, whole
// pages at a time (*givenTo, 0 at first, remembers how far it went); they read
// as zeros afterwards, so only for entries never looked at again.
void GiveBackEntries(const std::vector<DirEntry>& entries, size_t to, uintptr_t* givenTo);

enum class LinkRule {
  FollowFiles,  // long-name search: links to files followed, others left out
  ListAsFiles,  // short-name search: every non-directory, links never followed
  FollowAll,    // browsing: links followed, to directories listed as directories
};

// Reads the directory named by the CP866 path (empty = current directory):
// every entry except "." and "..", sorted by CompareNoCase (ties by byte
// value), with short names made. Names that cannot be CP866 go to unlistable
// (host form) when it is given, with isDirectory telling what they were.
// -1 when the directory cannot be read.
struct UnlistableEntry {
  std::string hostName;
  bool isDirectory;
};
// With directoriesOnly, only the directories carry their date: regular files
// are taken by name alone (no status read each), which keeps the short names
// of the directories as the full table makes them.
// With filesLeft too (directoriesOnly only), a directory of more files than
// LargeDirectoryFiles keeps its directories alone, their short names made
// among themselves, and *filesLeft says so: ReadFilesInChunks reads the files.
int ReadDirectory(const char* directory, LinkRule rule, DirTable* table,
                  std::vector<UnlistableEntry>* unlistable, bool directoriesOnly = false,
                  bool* filesLeft = nullptr);

// Files a directory may hold before ReadDirectory leaves them to
// ReadFilesInChunks: KESTRAN_LARGE_DIRECTORY, 4096 when unset, 0 for no bound.
size_t LargeDirectoryFiles();

// A chunk of a directory's files in directory order, status read: keep[i]
// (1 at first) set to 0 leaves chunk.entries[i] out of the table. false
// stops the reading.
using FileChunkOffer = bool (*)(void* context, const DirTable& chunk, std::vector<uint8_t>* keep);

// Reads the files (not the directories) of the directory in directory order,
// a chunk of a few thousand at a time with their status read side by side as
// ReadFileDetails reads it, offers each chunk (when offer is given), and adds the entries kept to
// the table; then sorts the table and makes its short names as ReadDirectory
// does. The names kept lie in sorted runs of many text blocks, so a search
// through the table passes each run's blocks one after the other. A table
// that already lists the files gets them twice. -1 when the directory cannot
// be opened.
int ReadFilesInChunks(const char* directory, LinkRule rule, DirTable* table, FileChunkOffer offer, void* context);
// The table with its directories alone, their names in a text of their own.
void KeepDirectoriesOnly(DirTable* table);

// Reads now the status of every entry of a table ReadDirectory made that is
// not a directory, as ReadDirectory reads it (size, date, what it is); an
// entry that is gone or is no longer listed is dropped. The reads go in the
// directory's own order, side by side on the work pool (or all on this
// thread without sideBySide); the table comes out as one thread would leave
// it. -1 when the directory cannot be opened.
int ReadFileDetails(const char* directory, LinkRule rule, DirTable* table, bool sideBySide = true);

// The CP866 names of the directory's entries, without looking at any of them,
// sorted as ReadDirectory sorts them; the names ReadDirectory leaves out for
// their encoding or length are left out too. -1 when it cannot be read.
int ReadDirectoryNames(const char* directory, std::vector<std::string>* names);
// The FoldedHash of each name ReadDirectoryNames gives, sorted: 4 bytes a
// name tell that a name is not there in any case. -1 when it cannot be read.
int ReadDirectoryNameHashes(const char* directory, std::vector<uint32_t>* hashes);

// Splits a CP866 pattern or path at its last "/": directory (with the "/",
// maybe empty) and the last component.
void SplitLastComponent(const char* path, std::string* directory, std::string* last);

// The extension of a CP866 path from the last "." of its last component on,
// or "" when that has none.
const char* ExtensionOf(const char* path);

// "*" any run, "?" one byte, others by CompareNoCase folding; "*.*" all names.
bool MatchMask(const char* name, const char* mask);

// Converts a CP866 path for the OS; false when it is empty, too long or not
// representable.
bool HostPath(const char* path, char* host);

// DOS packed date and time of a host time stamp, in local time, clamped to
// 1980-01-01 00:00:00 ... 2107-12-31 23:59:58.
void DosDateTime(int64_t seconds, uint16_t* date, uint16_t* time);
