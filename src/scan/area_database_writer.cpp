// Writing the area database: heads and file blocks in the stored byte layout.
#include "scan/area_database_writer.h"

#include "scan/area_database.h"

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

void WriteAreaRecords(DatabaseWriter* writer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const FileRecord* record = areaFiles[i];
    WriterPut16(writer, record->fileTime);
    WriterPut16(writer, record->fileDate);
    WriterPut16(writer, record->reservedTime);
    WriterPut16(writer, record->reservedDate);
    WriterPut32(writer, record->size);
    WriterPut8(writer, record->longNameLength);
    WriterPut8(writer, record->shortNameLength);
    WriterPut16(writer, record->descriptionLength);
    WriterPut(writer, FileLongName(*record), record->longNameLength);
    WriterPut(writer, FileShortName(*record), record->shortNameLength);
    WriterPut(writer, FileDescription(*record), record->descriptionLength);
  }
}
