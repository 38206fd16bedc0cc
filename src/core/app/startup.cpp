// Start-up: the start-up screen with its status lines, the configuration
// (binary, else text), the log, the language table, the font and the cursor.
#include "core/app/startup.h"

#include <cstdio>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "core/console/banner.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "graphics/cursor.h"
#include "graphics/font.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "platform/text_screen.h"
#include "scan/area_database.h"

namespace {

constexpr uint8_t kStatusAttribute = 7;
const char kStatusOk[] = " - OK";
const char kStatusError[] = " - Error - Pause";

void WriteStatus(int column, int row, const char* text) {
  TextWrite(column, row, text, StringLength(text), kStatusAttribute);
  TextScreenPresent();
}

// The pause after an error status: the sysop has time to read it. It reads no
// key, and where no screen shows the status (cron, a pipe) there is none.
void ErrorPause() {
  if (!TextScreenIsShown()) return;
  TextScreenPresent();
  SleepMilliseconds(ErrorPauseMilliseconds());
}

// Where nobody sees the text screen (cron, a pipe), a fatal start-up error is
// told on stderr, in the host encoding.
void ReportFatal(const char* text, const char* name) {
  if (TextScreenIsShown()) return;
  char hostName[1024] = "";
  if (name && Cp866ToHost(name, hostName, sizeof hostName) < 0) StringCopy(hostName, "?");
  std::fprintf(stderr, "kestran2: %s%s%s%s\n", text, name ? " \"" : "", hostName, name ? "\"" : "");
}

void ClearTextScreen() {
  FillMemory16(textScreen, 0x0700, kTextColumns * kTextRows);  // character 0, attribute 7
  TextCursorShape(1, 0);
}

// The configuration: kestran2.dat, else kestran2.cfg. The next status row, or -1.
int ReadConfiguration() {
  WriteStatus(0, 3, "Reading configuration file: kestran2.dat");
  if (ReadBinaryConfig("kestran2.dat") != -1) {
    LoadAreaDatabase();
    WriteStatus(40, 3, kStatusOk);
    // An edit of kestran2.cfg that was never compiled is not what runs.
    if (FileIsNewer("kestran2.cfg", "kestran2.dat")) NoteNotCompiled("kestran2.cfg", "kestran2.dat");
    return 4;
  }
  WriteStatus(40, 3, kStatusError);
  ErrorPause();
  WriteStatus(0, 4, "Trying to read text configuration file: kestran2.cfg");
  if (ParseTextConfig("kestran2.cfg") != -1) {
    LoadAreaDatabase();
    WriteStatus(52, 4, kStatusOk);
    return 5;
  }
  WriteStatus(52, 4, kStatusError);
  ErrorPause();
  ReportFatal("cannot read kestran2.dat or kestran2.cfg in the current directory", nullptr);
  return -1;
}

// The log is appended to, each line at its end however long the log
// has grown; one that cannot be opened so is started afresh.
// A LogFile that is a pipe, a socket or a device is not used.
void OpenLog() {
  if (!Config.logFile || !Config.logFile[0]) return;
  // A pipe nobody reads would hang the run once its buffer is full.
  if (IsSpecialFile(Config.logFile)) {
    char hostName[1024];
    if (Cp866ToHost(Config.logFile, hostName, sizeof hostName) < 0) StringCopy(hostName, "?");
    std::fprintf(stderr, "kestran2: LogFile \"%s\" is not a regular file (a pipe, socket or device): the run goes "
                 "on without a log\n", hostName);
    return;
  }
  int handle = FileOpenAppend(Config.logFile);
  if (handle == -1) handle = FileCreate(Config.logFile);
  logHandle = handle;
  logName = handle == -1 ? "" : Config.logFile;
}

}  // namespace

// A language file older than the program, or made by hand: the entries it lacks
// show their English texts. Only COMPILE and LNG say so, where the sysop can
// act on it; the nightly runs stay quiet.
void LogMissingLanguageEntries() {
  if (langCount >= kLangMessageCount) return;
  const char* path = Config.lengFile ? Config.lengFile : "";
  char range[32];
  FormatDecimal(range, langCount);
  if (kLangMessageCount - 1 > langCount) {
    StringAppend(range, "-");
    FormatDecimal(range + StringLength(range), kLangMessageCount - 1);
  }
  LogLine(FormatMessage(messageBuffer, LangEntry(kLangEntriesMissing), path, range));
}

namespace {

int LoadLanguage(int row) {
  WriteStatus(0, row, "Reading lenguage file");
  const char* path = Config.lengFile ? Config.lengFile : "";
  if (LoadLangTable(path) != -1) {
    WriteStatus(21, row, kStatusOk);
    return 0;
  }
  WriteStatus(21, row, kStatusError);
  ErrorPause();
  ReportFatal(path[0] ? "cannot read the language file" : "no language file is configured (LengFile)",
              path[0] ? path : nullptr);
  return -1;
}

// The font and the mouse cursors: the status line says OK whatever happens; a
// font that cannot be taken leaves the built-in one, so console text is drawn.
void LoadFontAndCursor(int row) {
  WriteStatus(0, row, "Reading font file");
  if (LoadFont(Config.fontFile ? Config.fontFile : "") != 0) LoadBuiltInFont();
  WriteStatus(17, row, kStatusOk);
  WriteStatus(0, row + 1, "Reading cursor file");
  LoadCursorFile(Config.cursorFile ? Config.cursorFile : "");
  WriteStatus(19, row + 1, kStatusOk);
}

// The working directory into startDir. Relative paths and the return from
// TempPath depend on it, so a run without it would work in the wrong place.
int StoreStartDirectory(int row) {
  if (DirGetCurrent(startDir, sizeof startDir) == 0) return 0;
  WriteStatus(0, row, "The working directory cannot be used - Error");
  ErrorPause();
  ReportFatal("the path of the working directory is too long or not representable in code page 866",
              nullptr);
  return -1;
}

}  // namespace

int StartUp() {
  ClearTextScreen();
  WriteScreenBanner();
  TextScreenPresent();
  int row = ReadConfiguration();
  if (row < 0) return -1;
  OpenLog();
  if (LoadLanguage(row) != 0) return -1;
  LoadFontAndCursor(row + 1);
  return StoreStartDirectory(row + 3);
}
