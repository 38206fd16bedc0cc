// New-files lists: a FileList whose selector ends in "@N" shows, in each
// selected area, only the files that arrived within the last N days: by the
// day SCAN first saw them, or, for files found in an area's first SCAN (or
// before arrival dates were kept), by their date within the last N days of
// the moment BUILD runs (files dated later than that moment count as new too).
#pragma once
#include <cstdint>

struct AreaFileTable;
struct DateRecord;
struct FileRecord;
struct TimeRecord;

// True when the file arrived less than days days before today, or, without an
// arrival date, when its date and time (local, as stored) lie less than days
// days before now, or after it.
bool IsNewFile(const FileRecord& file, int days, const DateRecord& today, const TimeRecord& now);
// Keeps in the table, in their order, only the new files of the loaded area
// (the others are freed); their count and their total size in bytes (as
// stored, and true in 64 bits).
void KeepNewFiles(AreaFileTable& table, int days, const DateRecord& today, const TimeRecord& now,
                  uint32_t* count, uint32_t* totalSize, uint64_t* totalBytes);
