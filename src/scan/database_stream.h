// Buffered reading and writing of the area database through file handles:
// one system call per 64 KiB instead of one per field.
#pragma once
#include <cstdint>

constexpr int kStreamBufferSize = 65535;  // the largest single read or write

// Reads forward from a start position up to a known end of the file.
struct DatabaseReader {
  int handle = -1;
  uint32_t position = 0;  // file position of the next byte handed out
  uint32_t end = 0;       // length of the file
  uint8_t buffer[kStreamBufferSize];
  int bufferLength = 0;
  int bufferIndex = 0;
};

// Positions reader at position of the open file; -1 when the seek fails or the
// position lies beyond the file.
int ReaderStart(DatabaseReader* reader, int handle, uint32_t position);
// Copies count bytes; -1 (and nothing usable) when the file ends before them.
int ReaderTake(DatabaseReader* reader, void* destination, uint32_t count);
// Passes over count bytes; -1 when the file ends before them.
int ReaderSkip(DatabaseReader* reader, uint32_t count);

// Writes forward; remembers the first failure so the caller checks once.
struct DatabaseWriter {
  int handle = -1;
  uint32_t position = 0;  // file position of the next byte put
  uint8_t buffer[kStreamBufferSize];
  int used = 0;
  int failed = 0;  // 1 once any write fell short
};

void WriterStart(DatabaseWriter* writer, int handle, uint32_t position);
void WriterPut(DatabaseWriter* writer, const void* bytes, uint32_t count);
void WriterPut8(DatabaseWriter* writer, uint8_t value);
void WriterPut16(DatabaseWriter* writer, uint16_t value);
void WriterPut32(DatabaseWriter* writer, uint32_t value);
// Hands the buffered bytes to the file; -1 when any write so far failed.
int WriterFlush(DatabaseWriter* writer);

uint16_t Read16(const uint8_t* bytes);
uint32_t Read32(const uint8_t* bytes);
