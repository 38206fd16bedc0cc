// Writing the area database: heads and file blocks in the stored byte layout.
#include "scan/area_database_writer.h"

#include "scan/area_database.h"

// Serialises the in-memory area heads and file records, passing the bytes in stored order to the
// caller's DatabaseWriter. Heads go out as one run behind a 16-bit count; records come from the
// main table, areaFiles, which holds one area at a time. Strings are written without terminators,
// so the lengths stored ahead of them mark where each ends.
static void WriteAreaHead(DatabaseWriter* writer, const AreaRecord* area) {
  WriterPut32(writer, area->fileCount);
  WriterPut32(writer, area->totalSize);
  WriterPut32(writer, area->blockOffset);
  WriterPut8(writer, area->nameCount);
  WriterPut8(writer, area->pathCount);
  WriterPut(writer, area->nameLengths, area->nameCount);
  WriterPut(writer, area->pathLengths, area->pathCount);
  for (int i = 0; i < area->nameCount; ++i) WriterPut(writer, area->names[i], area->nameLengths[i]);
  for (int i = 0; i < area->pathCount; ++i) WriterPut(writer, area->paths[i], area->pathLengths[i]);
}

void WriteAreaHeads(DatabaseWriter* writer) {
  WriterPut16(writer, static_cast<uint16_t>(areaItemCount));
  for (int i = 0; i < areaItemCount; ++i) WriteAreaHead(writer, areaItems[i]);
}

// Low byte first, whatever the host's byte order: 0x8800 is stored as 00 88.
static void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Each slot below count must hold a record, as it is dereferenced directly.
void WriteAreaRecords(DatabaseWriter* writer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const FileRecord* record = areaFiles[i];
    uint8_t head[kFileRecordHeadSize];
    ReservedWords reserved = FileReservedWords(*record);
    Put16(head, record->fileTime);
    Put16(head + 2, record->fileDate);
    Put16(head + 4, reserved.time);
    Put16(head + 6, reserved.date);
    // Low word before high word, giving one little-endian 32-bit size; kStoredSizeLimit goes out
    // as it is.
    Put16(head + 8, static_cast<uint16_t>(record->size));
    Put16(head + 10, static_cast<uint16_t>(record->size >> 16));
    head[12] = record->longNameLength;
    head[13] = record->shortNameLength;
    Put16(head + 14, record->descriptionLength);
    WriterPut(writer, head, kFileRecordHeadSize);
    WriterPut(writer, FileLongName(*record), record->longNameLength);
    char shortName[kShortNameBuffer];
    // A numbered alias is held only as digits, so it is rebuilt in the buffer and written at its
    // full shortNameLength, not shortTextLength.
    WriterPut(writer, FileShortName(*record, shortName), record->shortNameLength);
    WriterPut(writer, FileDescription(*record), record->descriptionLength);
  }
}
