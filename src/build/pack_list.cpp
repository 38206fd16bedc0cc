#include "build/pack_list.h"

#include "config/config.h"
#include "core/console/command_log.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/archiver_command.h"

namespace {

bool FileExists(const char* path) {
  int handle = FileOpen(path);
  if (handle == -1) return false;
  FileClose(handle);
  return true;
}

}  // namespace

int PackList(const char* packer, const char* listFile, const char* finalFile) {
  bool ranAny = false;
  bool allSucceeded = true;
  for (int i = 0; i < Config.packs.count; ++i) {
    const ConfigLine& line = Config.packs.lines[i];
    if (!line.w[0] || CompareNoCase(line.w[0], packer) != 0) continue;
    ArchiverArguments arguments;
    const char* archive[] = {finalFile};
    const char* file[] = {listFile};
    if (BuildArchiverArguments(line, archive, 1, file, 1, &arguments) <= 0) {
      allSucceeded = false;
      continue;
    }
    ranAny = true;
    static CommandReport report;
    if (RunArchiver(arguments, &report) != 0) allSucceeded = false;
    LogCommandFailure(report);
  }
  if (!ranAny && allSucceeded) return 0;  // no packer line matched: the list stays under its name
  // The list is deleted only once the archive is surely there; a failed packer
  // must never cost the sysop the list.
  if (ranAny && allSucceeded && FileExists(finalFile)) {
    FileDelete(listFile);
    return 0;
  }
  FormatMessage(messageBuffer, LangEntry(kLangPackFailedListKept), listFile, finalFile);
  ConsoleWrite(messageBuffer, 12);
  return -1;
}
