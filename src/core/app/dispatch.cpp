// The program's entry after main: start-up, the temporary directory, and the
// choice between the console commands, the graphical editor and the language
// editor by the command line or the configured Param words.
#include "core/app/dispatch.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "core/console/banner.h"
#include "core/commands/console_commands.h"
#include "core/console/console.h"
#include "core/lng/language_editor.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/app/startup.h"
#include "core/commands/usage.h"
#include "editor/graph_editor.h"
#include "input/key_source.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

constexpr int kMaxCommands = 256;

bool IsWord(const char* word, const char* name) { return word && CompareNoCase(word, name) == 0; }

// The words 1 .. count-1 as commands; -1 when one is not a console command.
int ParseCommands(int count, char** words, ConsoleCommand* commands) {
  int n = 0;
  for (int i = 1; i < count && n < kMaxCommands; ++i) {
    if (IsWord(words[i], "SCAN")) commands[n++] = ConsoleCommand::Scan;
    else if (IsWord(words[i], "BUILD")) commands[n++] = ConsoleCommand::Build;
    else if (IsWord(words[i], "COMPILE")) commands[n++] = ConsoleCommand::Compile;
    else return -1;
  }
  return n;
}

// The log line that tells runs apart in the appended log: the local date and
// time, then the command words.
void LogRunLine(int count, char** words) {
  DateRecord date;
  TimeRecord time;
  GetDate(&date);
  GetTime(&time);
  char line[1024];
  std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{date.year}, unsigned{date.month},
                unsigned{date.day}, unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
  for (int i = 1; i < count; ++i) {
    if (!words[i] || StringLength(line) + StringLength(words[i]) + 2 >= static_cast<int>(sizeof line)) break;
    StringAppend(StringAppend(line, " "), words[i]);
  }
  LogLine(line);
}

bool HasCommand(const ConsoleCommand* commands, int n, ConsoleCommand command) {
  for (int i = 0; i < n; ++i) {
    if (commands[i] == command) return true;
  }
  return false;
}

// The console commands; the exit status: 0, 1 for a word that is no command
// (after the usage), or 2 when a command failed at its job (the commands after
// it still ran).
int RunConsole(int count, char** words) {
  // The words are read before anything runs: COMPILE replaces the Param texts.
  static ConsoleCommand commands[kMaxCommands];
  int n = count > 1 ? ParseCommands(count, words, commands) : -1;
  ConsoleOpen();
  WriteConsoleBanner();
  LogRunLine(count, words);
  // Esc is offered only where a key can be pressed.
  if (ActiveKeySource()) ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangConsoleStart)), 7);
  // What start-up's configuration load found is logged now that the console is
  // open; a run that starts by compiling does what the "run COMPILE" notice asks.
  if (n > 0 && commands[0] == ConsoleCommand::Compile) DropNotCompiledNotice();
  FlushConfigNotices();
  if (n > 0 && HasCommand(commands, n, ConsoleCommand::Compile)) LogMissingLanguageEntries();
  bool allDone = true;
  if (n <= 0) {
    PrintUsage();
  } else {
    for (int i = 0; i < n; ++i) {
      if (!RunConsoleCommand(commands[i])) allDone = false;
    }
  }
  ConsoleClose();
  if (count > 1 && n < 0) {
    // A crontab typo must not look like a quiet night; with Visual NONE the
    // usage went to the log only, so cron's mail gets one line.
    if (Config.visualMode == -1)
      std::fprintf(stderr, "kestran2: a word is no command (SCAN, BUILD, COMPILE, GRAPH, LNG); nothing ran\n");
    return 1;
  }
  return allDone ? 0 : 2;
}

// The face the words choose; returns the exit status.
int RunFace(int count, char** words) {
  if (count == 2 && IsWord(words[1], "GRAPH")) {
    LogRunLine(count, words);
    ConsoleSetInWindow(true);
    int status = RunGraphicalEditor();
    ConsoleSetInWindow(false);
    return status;
  }
  if (count == 2 && IsWord(words[1], "LNG")) {
    LogRunLine(count, words);
    LogMissingLanguageEntries();
    EditLanguage();
    return 0;
  }
  return RunConsole(count, words);
}

bool PrintsInformation(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s, compiled on %s at %s\n", kBannerTitle, BuildDate(), BuildTime());
    return true;
  }
  if (std::strcmp(argv[1], "--help") != 0) return false;
  std::printf(
      "Usage: kestran2 WORD...\n"
      "  kestran2 SCAN BUILD     console commands SCAN, BUILD and COMPILE, run in the order given\n"
      "  kestran2 GRAPH          the graphical configuration editor\n"
      "  kestran2 LNG            the language-file editor\n"
      "  kestran2                the words of the configuration's Param line\n"
      "  kestran2 --version      the version and build date\n"
      "kestran2 reads kestran2.dat, or kestran2.cfg when that is missing, from the\n"
      "current directory. The manual pages: kestran2(1), and kestran2.cfg(5) for the\n"
      "configuration file.\n");
  return true;
}

}  // namespace

int KestranMain(int argc, char** argv) {
  if (PrintsInformation(argc, argv)) return 0;
  PrepareHostProcess();
  if (StartUp() != 0) return 1;
  PrepareTempDirectory();
  int count = argc;
  char** words = argv;
  if (argc <= 1) {
    count = Config.paramCount;
    words = Config.params;
  }
  int status = RunFace(count, words);
  RemoveTempDirectory();
  return status;
}
