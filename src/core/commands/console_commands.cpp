// The console commands and the temporary directory: SCAN, BUILD and COMPILE
// run the same way from the command line and from the editor's Run menu.
#include "core/commands/console_commands.h"

#include <cstdio>

#include "build/build.h"
#include "config/compile.h"
#include "config/config.h"
#include "config/config_notices.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/commands/run_lock.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/own_directory.h"
#include "platform/strings.h"
#include "scan/scan.h"
#include "scan/area_database.h"
#include "scan/temp_directory.h"

namespace {

constexpr int kTempPathSize = 1024;

// The temporary directory this run made and emptied ("" when none was usable).
char preparedTemp[kTempPathSize];


// TempPath is shared by every run with the same configuration: it is made and
// emptied only under the run lock, so one run never empties the directories of
// another's unpackers.
void PrepareLockedTempDirectory() {
  const char* path = Config.tempPath ? Config.tempPath : "";
  if (preparedTemp[0] && CompareNoCase(preparedTemp, path) == 0) return;
  if (preparedTemp[0]) DirRemove(preparedTemp);
  preparedTemp[0] = 0;
  if (StringLength(path) >= kTempPathSize) return;
  if (!TempPathIsSafe(path)) return;
  MakeOwnDirectory(path);
  ClearTempDirectory(path);
  StringCopy(preparedTemp, path);
}

// Areas, lists or lines that the configuration's capacities cut off were not
// scanned, written or compiled as configured: the command did not do all its
// work, whatever it did with the rest.
void ReportLeftOut(ConsoleCommand command, int leftOut, int message) {
  if (leftOut == 0) return;
  char count[16];
  FormatDecimal(count, leftOut);
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(message), CommandWord(command), count), 12);
  MarkCommandFailed();
}

// SCAN and BUILD on a configuration that says something else than it seems
// would replace good lists; they do not run on it.
bool RefusedByConfig(ConsoleCommand command) {
  if (command == ConsoleCommand::Compile || !ConfigRefused()) return false;
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangRefusedConfigNotRun), CommandWord(command)), 12);
  return true;
}

// The command under the run lock; false when another run kept it from running.
bool RunLocked(ConsoleCommand command) {
  if (!TakeRunLock(CommandWord(command))) return false;
  // What another run wrote while this one waited is read before it is used.
  if (command != ConsoleCommand::Compile) RefreshAreaDatabase();
  switch (command) {
    case ConsoleCommand::Scan:
      // The temporary directory of the configuration now in memory; when there
      // is none the program may use, SCAN itself says why and does not run.
      PrepareLockedTempDirectory();
      ScanAreas();
      break;
    case ConsoleCommand::Build:
      BuildLists();
      break;
    case ConsoleCommand::Compile:
      Compile();
      LoadAreaDatabase();  // the heads of whichever configuration is in memory now
      break;
  }
  ReleaseRunLock();
  if (command != ConsoleCommand::Compile) ReportLeftOut(command, Config.areasLeftOut, kLangAreasLeftOut);
  if (command == ConsoleCommand::Build) {
    ReportLeftOut(command, Config.listsLeftOut, kLangListsLeftOut);
    ReportLeftOut(command, Config.listLinesLeftOut, kLangListLinesLeftOut);
  }
  // What COMPILE read beyond the capacities is not in kestran2.dat, and the
  // runs from it cannot know: COMPILE itself does not end as a success.
  if (command == ConsoleCommand::Compile) ReportLeftOut(command, Config.textCutOff, kLangCompileLeftOut);
  return true;
}

}  // namespace

const char* CommandWord(ConsoleCommand command) {
  switch (command) {
    case ConsoleCommand::Scan:
      return "SCAN";
    case ConsoleCommand::Build:
      return "BUILD";
    case ConsoleCommand::Compile:
      return "COMPILE";
  }
  return "";
}

// At start-up and at the end a run that finds the lock taken leaves TempPath
// to the run that holds it; SCAN prepares it again under its own lock.
void PrepareTempDirectory() {
  if (!TryRunLock("TempPath")) return;
  PrepareLockedTempDirectory();
  ReleaseRunLock();
}

void RemoveTempDirectory() {
  if (!preparedTemp[0] || !TryRunLock("TempPath")) return;
  DirRemove(preparedTemp);  // fails, as it should, when not empty
  preparedTemp[0] = 0;
  ReleaseRunLock();
}

bool RunConsoleCommand(ConsoleCommand command) {
  ClearCommandFailed();
  if (RefusedByConfig(command) || !RunLocked(command)) MarkCommandFailed();
  if (!CommandFailed()) return true;
  FormatMessage(messageBuffer, LangEntry(kLangCommandFailed), CommandWord(command));
  ConsoleWrite(messageBuffer, 12);
  // Visual NONE puts nothing on the standard output: a run from cron still
  // tells its mail that something failed, and where to read why.
  if (Config.visualMode == -1) {
    std::fprintf(stderr, "kestran2: %s did not do all its work; %s\n", CommandWord(command),
                 logHandle != -1 ? "the log says why" : "set LogFile to keep the reason");
  }
  return false;
}

