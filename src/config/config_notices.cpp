// Log lines about configuration content that could not be used.
#include "config/config_notices.h"

#include "core/console.h"
#include "core/messages.h"
#include "platform/strings.h"

namespace {

void Show(const char* format, const char* first, const char* second) {
  ConsoleWrite(FormatMessage(messageBuffer, format, first, second), 12);
}

}  // namespace

void NoteIgnoredExcess(const char* key, int lineNumber) {
  char number[16];
  FormatDecimal(number, lineNumber);
  Show("%1S: lines or words beyond the capacity ignored from line %2S on%ENTER", key, number);
}

void NoteIgnoredImports(const char* areaFile) {
  Show("Area: more than 100 areas, the rest of %1S ignored%ENTER", areaFile, "");
}

void NoteDamagedTosserRecord(const char* areaFile, int recordNumber) {
  char number[16];
  FormatDecimal(number, recordNumber);
  Show("%1S: record %2S runs past its end, skipped%ENTER", areaFile, number);
}

void NoteTextTooLong(const char* key, const char* binaryFile) {
  Show("%1S: a text is too long for %2S, which was not written%ENTER", key, binaryFile);
}

void NoteBinaryNotWritten(const char* binaryFile) {
  Show("%1S could not be written%ENTER", binaryFile, "");
}
