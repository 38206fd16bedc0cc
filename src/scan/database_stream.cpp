// Buffered reading and writing of the area database.
#include "scan/database_stream.h"

#include "platform/files.h"
#include "platform/strings.h"

// Moves database bytes between a file handle and a fixed buffer, so that small fields seldom reach
// the file. The inline ReaderTake and WriterPut serve what the buffer can hold; the Across
// functions here take the rest, refilling or draining as they go. A reader is usable only after
// ReaderStart returned 0, because later checks subtract position from end unsigned. Written bytes
// are complete only after WriterFlush.
int ReaderStart(DatabaseReader* reader, int handle, uint32_t position) {
  reader->handle = handle;
  reader->bufferLength = 0;
  reader->bufferIndex = 0;
  reader->end = FileLength(handle);
  reader->position = position;
  if (position > reader->end) return -1;
  return FileSeek(handle, position) == -1 ? -1 : 0;
}

// Refills the buffer from the file; 0 at the end of the data.
static int ReaderFill(DatabaseReader* reader) {
  int got = FileRead(reader->handle, reader->buffer, kStreamBufferSize);
  reader->bufferLength = got > 0 ? got : 0;
  reader->bufferIndex = 0;
  return reader->bufferLength;
}

int ReaderTakeAcross(DatabaseReader* reader, void* destination, uint32_t count) {
  // Checked before anything is consumed; comparing with the difference avoids the overflow that
  // position + count could have.
  if (count > reader->end - reader->position) return -1;
  uint8_t* out = static_cast<uint8_t*>(destination);
  while (count > 0) {
    if (reader->bufferIndex == reader->bufferLength && ReaderFill(reader) == 0) return -1;
    uint32_t available = static_cast<uint32_t>(reader->bufferLength - reader->bufferIndex);
    uint32_t step = count < available ? count : available;
    if (out != nullptr) {
      CopyMemory8(out, reader->buffer + reader->bufferIndex, static_cast<int>(step));
      out += step;
    }
    reader->bufferIndex += static_cast<int>(step);
    reader->position += step;
    count -= step;
  }
  return 0;
}

int ReaderSkip(DatabaseReader* reader, uint32_t count) { return ReaderTake(reader, nullptr, count); }

// Does not seek: position is only a running count, so the handle must already stand there.
void WriterStart(DatabaseWriter* writer, int handle, uint32_t position) {
  writer->handle = handle;
  writer->position = position;
  writer->used = 0;
  writer->failed = 0;
}

static void WriterDrain(DatabaseWriter* writer) {
  if (writer->used == 0) return;
  if (!writer->failed && FileWrite(writer->handle, writer->buffer, writer->used) != writer->used) {
    writer->failed = 1;
  }
  // Emptied after a failure too, otherwise WriterPutAcross would find no room and loop forever.
  writer->used = 0;
}

void WriterPutAcross(DatabaseWriter* writer, const void* bytes, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  writer->position += count;
  while (count > 0) {
    // With 65530 bytes used and 10 to put, 5 fill the buffer, it drains, and 5 start the next.
    if (writer->used == kStreamBufferSize) WriterDrain(writer);
    uint32_t room = static_cast<uint32_t>(kStreamBufferSize - writer->used);
    uint32_t step = count < room ? count : room;
    CopyMemory8(writer->buffer + writer->used, in, static_cast<int>(step));
    writer->used += static_cast<int>(step);
    in += step;
    count -= step;
  }
}

int WriterFlush(DatabaseWriter* writer) {
  WriterDrain(writer);
  return writer->failed ? -1 : 0;
}

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

uint32_t Read32(const uint8_t* bytes) {
  // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
