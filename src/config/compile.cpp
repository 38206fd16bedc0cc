// COMPILE: kestran2.cfg is read into Config and written as kestran2.dat.
#include "config/compile.h"

#include "config/config_files.h"
#include "config/config_notices.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"

namespace {

const char kTextConfig[] = "kestran2.cfg";
const char kBinaryConfig[] = "kestran2.dat";

void WriteEntry(int entry, const char* fileName) {
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(entry), fileName), 7);
}

}  // namespace

void Compile() {
  WriteEntry(kLangCompileReading, kTextConfig);
  if (ParseTextConfig(kTextConfig) == -1) {
    WriteEntry(kLangCompileUnreadable, kTextConfig);
    MarkCommandFailed();
    return;
  }
  FlushNewConfigNotices();
  WriteEntry(kLangCompileRead, kTextConfig);
  if (ConfigRefused()) {
    // The commands after COMPILE run on the kestran2.dat that was good before.
    ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangCompileRefused), kTextConfig, kBinaryConfig), 12);
    MarkCommandFailed();
    if (ReadBinaryConfig(kBinaryConfig) == -1) KeepConfigRefused();
    return;
  }
  WriteEntry(kLangCompileWriting, kBinaryConfig);
  // kLangCompileWritten says the file was written, so it is shown only when it was.
  const char* overlongKey = OverlongConfigKey();
  if (overlongKey != nullptr) {
    NoteTextTooLong(overlongKey);
    MarkCommandFailed();
    return;
  }
  int error = 0;
  if (WriteBinaryConfig(kBinaryConfig, &error) == -1) {
    NoteBinaryNotWritten(kBinaryConfig, error);
    MarkCommandFailed();
    return;
  }
  WriteEntry(kLangCompileWritten, kBinaryConfig);
}
