// File and directory services with small integer handles (-1 = failure).
// Paths are CP866 inside the program and converted to the host encoding here.
// Where an area file or an unpacker's output is opened, the last path
// component is matched without regard to case when the exact name is missing.
#pragma once
#include <cstdint>

struct DateRecord {
  uint16_t year;  // full year, e.g. 2001
  uint8_t month;  // 1-12
  uint8_t day;    // 1-31
};

struct TimeRecord {
  uint8_t hour, minute, second, hundredths;
};

// Short-name search record; callers read only the 8.3 name at byte 32.
struct FindRecord {
  uint8_t bytes[64];
  void* state = nullptr;  // host search state between FindFirst and FindNext
};
constexpr int kFindNameOffset = 32;

// Long-name search result, laid out as the 318-byte record callers read:
// 0 attributes (bit 4 directory), 20 last-write time, 22 last-write date,
// 32 size low 32 bits, 44 long name (260), 304 short name (14).
struct LongFindRecord {
  uint8_t bytes[318];
};
constexpr int kLongFindAttributes = 0;
constexpr int kLongFindWriteTime = 20;
constexpr int kLongFindWriteDate = 22;
constexpr int kLongFindSizeLow = 32;
constexpr int kLongFindLongName = 44;
constexpr int kLongFindShortName = 304;
constexpr uint8_t kAttributeDirectory = 0x10;

int FileOpen(const char* path);  // read-write, or read-only when writing is refused
int FileCreate(const char* path);
int FileRead(int handle, void* buffer, int count);
int FileWrite(int handle, const void* buffer, int count);
int FileClose(int handle);
int FileSeek(int handle, uint32_t position);
uint32_t FileTell(int handle);
uint32_t FileLength(int handle);  // leaves the position at 0
int FileDelete(const char* path);
void FileSetAttributes(const char* path, uint8_t attributes);  // no effect on POSIX
void FileRename(const char* oldPath, const char* newPath);
void DirMake(const char* path);
int DirRemove(const char* path);
void DirChange(const char* path);
void DirGetCurrent(char* buffer, int size = 300);  // absolute working directory

int FindFirst(const char* pattern, int attributeMask, FindRecord* record);
int FindNext(FindRecord* record);
void FindClose(FindRecord* record);  // host addition: releases the search state

int LongFindFirst(const char* pattern, int attributes, int32_t* searchHandle,
                  LongFindRecord* record);
int LongFindNext(int32_t* searchHandle, LongFindRecord* record);
void LongFindClose(int32_t* searchHandle);
int LongFileOpen(const char* path);

void GetDate(DateRecord* date);
void GetTime(TimeRecord* time);
