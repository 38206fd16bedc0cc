// The area database: area heads attached to the configured areas and the file
// records of one area at a time.
#pragma once
#include <cstdint>

constexpr int kAreaCapacity = 1000;
constexpr int kAreaFilesCapacity = 100000;
constexpr int kAreaMaxStrings = 10;

struct AreaRecord {
  uint32_t fileCount = 0;
  uint32_t totalSize = 0;
  uint32_t blockOffset = 0;
  uint8_t nameCount = 0;
  uint8_t pathCount = 0;
  uint8_t nameLengths[kAreaMaxStrings] = {};
  uint8_t pathLengths[kAreaMaxStrings] = {};
  char* names[kAreaMaxStrings] = {};
  char* paths[kAreaMaxStrings] = {};
  uint8_t listed = 0;  // set by BUILD while writing a list; never stored
};

// The 16-byte stored head, then the three strings (kept zero-terminated).
struct FileRecord {
  uint16_t fileTime = 0;
  uint16_t fileDate = 0;
  uint16_t reservedTime = 0;
  uint16_t reservedDate = 0;
  uint32_t size = 0;
  uint8_t longNameLength = 0;
  uint8_t shortNameLength = 0;
  uint16_t descriptionLength = 0;
  char* longName = nullptr;
  char* shortName = nullptr;
  char* description = nullptr;
  uint8_t seen = 0;  // SCAN: found again in the directory; never stored
};

extern AreaRecord* areaItems[kAreaCapacity];
extern int areaItemCount;
extern FileRecord** areaFiles;  // kAreaFilesCapacity slots, allocated once

void LoadAreaDatabase();
int LoadAreaFiles(int databaseHandle, int areaIndex);
void FreeFileRecord(FileRecord* record);
