// The names of the files an area held before this SCAN, so that a file found
// under a known name with another size is told as changed, and a stored file
// whose name is not kept at all as gone.
#pragma once
#include <cstdint>

#include "scan/area_order.h"

struct FileRecord;

// The names of records 0 .. count-1 (compared without regard to case). The
// records of a block in the order's sorted form (sorted by name but for the
// records out of place, outOfPlaceCount of them) are not copied: they stay
// where they are and as they are until ForgetStoredNames.
void RememberStoredNames(FileRecord* const* records, uint32_t count, bool sorted,
                         const AreaOrder::OutOfPlace* outOfPlace = nullptr, uint32_t outOfPlaceCount = 0);
bool WasStoredName(const char* name);
void ForgetStoredNames();
// Logs "file gone" for each record of dropped (count) whose name no record of
// kept (keptCount) carries.
void ReportGoneFiles(FileRecord* const* dropped, uint32_t count, FileRecord* const* kept, uint32_t keptCount);
