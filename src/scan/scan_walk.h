// State SCAN's driver, directory walk and new-file procedure share while one
// area is processed.
#pragma once
#include <cstdint>

#include "platform/files.h"
#include "scan/area_order.h"
#include "scan/describe.h"

constexpr int kVolumeSuffixSize = 100;

// What the walk of an area holds while it goes: the directory being walked and
// its mask, the new file being described, and the " [n/m]" of a volume.
struct ScanWalk {
  char directoryPath[kMaxHostPath];  // ends with "/"
  char fileMask[kMaxHostPath];
  DescribedFile file;
  char volumeSuffix[kVolumeSuffixSize];
};

extern int scanAreaIndex;   // the area being scanned
// The arrival date of the records made now: today (DOS date), or 0 in an
// area's first SCAN, whose files have been there for who knows how long.
extern uint16_t scanArrivalDate;
extern AreaOrder scanOrder;  // its records in block order
// A directory of the area could not be listed: its stored records cannot be
// told from those of files that are gone, so no record of the area is dropped.
extern bool scanKeepUnseen;

// One file of a listing, or one part of a multi-volume group.
struct ScanEntry {
  char longName[260];
  char shortName[14];
  uint32_t size;      // as stored: 4294967295 for 4 GiB or more
  uint64_t fullSize;  // the true size
  uint16_t fileTime, fileDate;
};

// Walks walk->directoryPath with walk->fileMask for the area being scanned
// (scanAreaIndex); calls itself for subdirectories first. A directory that
// cannot be listed is logged and sets scanKeepUnseen; -1 when it was this
// directory.
int ScanDirectory(ScanWalk* walk);
// Whether the walk enters the subdirectory name of a directory whose path
// (ending in "/") has directoryLength bytes: not a hidden one, nor one whose
// path would be too long.
bool EntersSubdirectory(int directoryLength, const char* name);
// Makes a record from entry, the walk's description and volume suffix and puts
// it at position (a single file of a sorted order goes where it sorts, once
// the order is settled); the area's fileCount and totalSize count it. -1
// without memory.
int InsertFileRecord(const ScanWalk& walk, uint32_t position, const ScanEntry* entry);
// Takes out and frees every record with this name (without regard to case) and
// size; lowers *position for each one that stood before it.
void RemoveMatchingRecords(const char* longName, uint32_t size, uint32_t* position);
// Describes and stores a file that is not in the database (alone or with the
// other parts of its multi-volume group) where the first record not below it
// stands.
void StoreNewFile(ScanWalk* walk, const ScanEntry* entry);
// Writes the message with the area's first name (and an optional file name).
void ShowScanMessage(int index, uint8_t attribute, const char* fileName = nullptr);
// "Scanning area" again after a new file, on the screen only: the log has it
// once per area.
void RefreshScanAreaMessage();
