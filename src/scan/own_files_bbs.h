// The files.bbs that BUILD itself writes into an area directory (a FileList
// whose final file is that files.bbs). SCAN reads it back: an entry the sysop
// changed is the file's new description, while an entry that only repeats
// what BUILD wrote (the description of the record it was written from, or the
// text of the ELSE rule) is no description of a new file.
#pragma once

struct FileRecord;

// SCAN's start: the files.bbs that the FileList lines write. StartOwnFilesBbs
// again for every area with its stored records (areaFiles 0 .. count-1).
void StartOwnFilesBbs();
void RememberStoredRecords(unsigned count);
// Drops what the area's records left behind (their edited descriptions
// included), after its block was written.
void ForgetStoredRecords();

// The FILES.BBS rule for a new file: whether the entry read from directory's
// files.bbs (entry) and the description it gave (described) may be used.
bool ListedEntryUsable(const char* directory, const char* longName, const char* entry, const char* described);
// A known file of directory: takes the sysop's edit of its entry in an own
// files.bbs into the record.
void TakeOwnFilesBbsEdit(const char* directory, FileRecord* record);
// Whether TakeOwnFilesBbsEdit can take anything in directory: its files.bbs is
// an own one and a FILES.BBS rule reads it. Asked once for a directory's files.
bool TakesOwnFilesBbsEdits(const char* directory);
