// Buffered reading and writing of the area database through file handles:
// one system call per 64 KiB instead of one per field.
#pragma once
#include <cstdint>
#include <cstring>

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
// ReaderTake where the bytes are not all in the buffer.
int ReaderTakeAcross(DatabaseReader* reader, void* destination, uint32_t count);
// Copies count bytes; -1 (and nothing usable) when the file ends before them.
inline int ReaderTake(DatabaseReader* reader, void* destination, uint32_t count) {
  if (count > static_cast<uint32_t>(reader->bufferLength - reader->bufferIndex) ||
      count > reader->end - reader->position)
    return ReaderTakeAcross(reader, destination, count);
  if (destination != nullptr && count > 0) std::memcpy(destination, reader->buffer + reader->bufferIndex, count);
  reader->bufferIndex += static_cast<int>(count);
  reader->position += count;
  return 0;
}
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
// WriterPut where the bytes do not fit the room left in the buffer.
void WriterPutAcross(DatabaseWriter* writer, const void* bytes, uint32_t count);
// A field at a time: the bytes go into the buffer in place while they fit.
inline void WriterPut(DatabaseWriter* writer, const void* bytes, uint32_t count) {
  if (count > static_cast<uint32_t>(kStreamBufferSize - writer->used)) {
    WriterPutAcross(writer, bytes, count);
    return;
  }
  if (count > 0) std::memcpy(writer->buffer + writer->used, bytes, count);
  writer->used += static_cast<int>(count);
  writer->position += count;
}
inline void WriterPut8(DatabaseWriter* writer, uint8_t value) { WriterPut(writer, &value, 1); }
inline void WriterPut16(DatabaseWriter* writer, uint16_t value) {
  uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriterPut(writer, bytes, 2);
}
inline void WriterPut32(DatabaseWriter* writer, uint32_t value) {
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriterPut(writer, bytes, 4);
}
// Hands the buffered bytes to the file; -1 when any write so far failed.
int WriterFlush(DatabaseWriter* writer);

uint16_t Read16(const uint8_t* bytes);
uint32_t Read32(const uint8_t* bytes);
