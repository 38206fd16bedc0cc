// COMPILE: kestran2.cfg is read into Config and written as kestran2.dat.
#include "config/compile.h"

#include <cstdint>
#include <vector>

#include "config/config_files.h"
#include "config/config_notices.h"
#include "config/config_snapshot.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"

namespace {

const char kTextConfig[] = "kestran2.cfg";
const char kBinaryConfig[] = "kestran2.dat";

void WriteEntry(int entry, const char* fileName) {
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(entry), fileName), 7);
}

bool ReadBytes(const char* path, std::vector<uint8_t>& bytes) {
  int handle = FileOpen(path);
  if (handle == -1) return false;
  uint8_t block[16384];
  int got;
  while ((got = FileRead(handle, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + got);
  FileClose(handle);
  return got == 0;
}

// A kestran2.dat saved after kestran2.cfg was last changed, by a program that
// did not write the text too: compiling the text over it would lose that save.
bool WouldDiscardSave() {
  if (!FileIsNewer(kBinaryConfig, kTextConfig)) return false;
  std::vector<uint8_t> saved, compiled;
  if (!ReadBytes(kBinaryConfig, saved)) return false;
  BinaryConfigBytes(compiled);
  return saved != compiled;
}

}  // namespace

void Compile() {
  WriteEntry(kLangCompileReading, kTextConfig);
  ConfigSnapshot before;
  TakeConfigSnapshot(before);
  if (ParseTextConfig(kTextConfig) == -1) {
    DropConfigSnapshot(before);
    WriteEntry(kLangCompileUnreadable, kTextConfig);
    MarkCommandFailed();
    return;
  }
  FlushNewConfigNotices();
  WriteEntry(kLangCompileRead, kTextConfig);
  if (ConfigRefused()) {
    DropConfigSnapshot(before);
    // The commands after COMPILE run on the kestran2.dat that was good before.
    ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangCompileRefused), kTextConfig, kBinaryConfig), 12);
    MarkCommandFailed();
    if (ReadBinaryConfig(kBinaryConfig) == -1) SetConfigRefused(true);
    return;
  }
  WriteEntry(kLangCompileWriting, kBinaryConfig);
  // kLangCompileWritten says the file was written, so it is shown only when it was.
  const char* overlongKey = OverlongConfigKey();
  if (overlongKey != nullptr) {
    DropConfigSnapshot(before);
    NoteTextTooLong(overlongKey);
    MarkCommandFailed();
    return;
  }
  // The configuration in memory stays the one kestran2.dat holds, for the
  // commands that follow.
  if (WouldDiscardSave()) {
    RestoreConfigSnapshot(before);
    ConsoleSetVisual(Config.visualMode, Config.fontFile);
    ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangCompileWouldDiscard), kTextConfig, kBinaryConfig), 12);
    MarkCommandFailed();
    return;
  }
  DropConfigSnapshot(before);
  int error = 0;
  if (WriteBinaryConfig(kBinaryConfig, &error) == -1) {
    NoteBinaryNotWritten(kBinaryConfig, error);
    MarkCommandFailed();
    return;
  }
  WriteEntry(kLangCompileWritten, kBinaryConfig);
}
