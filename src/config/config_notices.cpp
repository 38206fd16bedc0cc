// Log lines about configuration content that could not be used.
#include "config/config_notices.h"

#include "core/console.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/strings.h"

namespace {

void Show(int entry, const char* first, const char* second = "") {
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(entry), first, second), 12);
}

}  // namespace

void NoteIgnoredExcess(const char* key, int lineNumber) {
  char number[16];
  FormatDecimal(number, lineNumber);
  Show(kLangConfigOverCapacity, key, number);
}

void NoteIgnoredImports(const char* areaFile) { Show(kLangTosserAreasIgnored, areaFile); }

void NoteDamagedTosserRecord(const char* areaFile, int recordNumber) {
  char number[16];
  FormatDecimal(number, recordNumber);
  Show(kLangTosserRecordDamaged, areaFile, number);
}

void NoteTextTooLong(const char* key) { Show(kLangTextTooLong, key); }

void NoteBinaryNotWritten(const char* binaryFile) { Show(kLangConfigNotWritten, binaryFile); }
