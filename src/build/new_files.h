// New-files lists: a FileList whose selector ends in "@N" shows, in each
// selected area, only the files dated within the last N days of the moment
// BUILD runs (files dated later than that moment count as new too).
#pragma once
#include <cstdint>

struct DateRecord;
struct FileRecord;
struct TimeRecord;

// True when the file's date and time (local, as stored) lie less than days
// days before now, or after it.
bool IsNewFile(const FileRecord& file, int days, const DateRecord& today, const TimeRecord& now);
// Keeps in areaFiles, in their order, only the new files of the loaded area
// (the others are freed); their count and their total size in bytes.
void KeepNewFiles(int days, const DateRecord& today, const TimeRecord& now, uint32_t* count,
                  uint32_t* totalSize);
