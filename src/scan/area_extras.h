// What the area database's byte layout cannot hold, kept in a file of the
// program's own beside it (<AreaInfo>.extra): the sizes of files of 4 GiB and
// more, and the day SCAN first saw each file. The database stays as other
// readers expect it. Every entry is keyed by its record (name, stored size,
// date and time) and every block by its area's place in the database, so a
// stale or missing file is harmless: the records keep their stored size and
// have no arrival date.
#pragma once
#include <cstdint>

struct FileRecord;

// Reads the heads of the file beside the database now named by AreaInfo;
// called by LoadAreaDatabase.
void LoadAreaExtras();
// Gives the count records of files, read from the block of area areaIndex,
// what the file keeps for them.
void ApplyAreaExtras(int areaIndex, FileRecord* const* files, uint32_t count);

// SCAN: starts collecting the new file's entries; AddAreaExtras after each
// area's block was written (areaFiles 0 .. count-1); FinishAreaExtras with
// the new database's length while that database is finished (it writes and
// commits its temporary file only, so it may run on a helper thread);
// PutAreaExtrasInPlace once the new database is in place (rename), -1 when
// the file could not be written. A failure to write leaves the old file,
// which no longer matches and so is not used.
void StartAreaExtras();
void AddAreaExtras(int areaIndex, uint32_t count);
void FinishAreaExtras(uint32_t databaseLength);
int PutAreaExtrasInPlace();
// Drops what StartAreaExtras collected (an interrupted or failed SCAN).
void DiscardAreaExtras();
