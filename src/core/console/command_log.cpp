/*
 * Reports a failed run through one static buffer, reused for each message because ConsoleWrite has
 * logged and shown the text before it returns.
 */
#include "core/console/command_log.h"

#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"

void LogCommandFailure(const CommandReport& report) {
  if (!report.failed) return;
  static char line[kMessageBufferSize];
  ConsoleWrite(FormatMessage(line, LangEntry(kLangProgramFailed), report.program, report.status), 12);
  for (int i = 0; i < report.lineCount; i++) {
    ConsoleWrite(FormatMessage(line, LangEntry(kLangProgramOutput), report.lines[i]), 7);
  }
}
