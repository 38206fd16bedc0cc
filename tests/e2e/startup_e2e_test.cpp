// Start-up and command dispatch through the real binary: exit codes, the log,
// the temporary directory, and the screen in a real terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/message_ids.h"
#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace fs = std::filesystem;

namespace {

// 27 entries; the ones the dispatch tests look for are recognisable. The texts
// end their lines with %ENTER, as shipped language files do.
std::string LanguageFile(const std::string& entry21 = "ENTRY21 ready%ENTER") {
  std::vector<std::string> entries(27);
  for (int i = 0; i < 27; ++i) entries[i] = "ENTRY" + std::to_string(i) + "%ENTER";
  entries[9] = "SCANNING %1S%ENTER";
  entries[11] = "SCANNED %1S%ENTER";
  entries[13] = "BUILDING %1S%ENTER";
  entries[21] = entry21;
  std::string bytes;
  for (const auto& e : entries) bytes += static_cast<char>(e.size()) + e;
  return bytes;
}

// A working directory with one area and one list, logging without a screen.
struct Site {
  ScratchDir dir;
  explicit Site(const std::string& extra = "") {
    dir.Write("lang.lng", LanguageFile());
    dir.Write("area/readme.txt", "Hello\r\n");
    dir.Write("kestran2.cfg",
              "LengFile lang.lng\r\nLogFile run.log\r\nVisual NONE\r\nAreaInfo files.dat\r\n"
              "AreaTemp files.tmp\r\nTempPath tmp\r\nArea " +
                  dir.File("area") + "/*.* MAIN\r\nFileList NONE list.txt list.txt ALL plain\r\n" +
                  extra);
  }
  ProgramResult Run(const std::vector<std::string>& args) { return RunKestran(dir.path, args); }
  std::string Log() { return dir.Read("run.log"); }
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(StartUpE2e, HelpAndVersionTouchNoFile) {
  ScratchDir dir;
  ProgramResult help = RunKestran(dir.path, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("GRAPH"), std::string::npos);
  EXPECT_NE(help.output.find("kestran2(1)"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("kestran2.cfg(5)"), std::string::npos) << help.output;
  ProgramResult version = RunKestran(dir.path, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("KESTRAN 2.0"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(StartUpE2e, FatalStartUpErrorsEndWithExitCodeOne) {
  ScratchDir empty;
  ProgramResult none = RunKestran(empty.path, {"SCAN"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("kestran2.cfg"), std::string::npos) << none.output;

  ScratchDir noLanguage;
  noLanguage.Write("kestran2.cfg", "LengFile missing.lng\r\nLogFile run.log\r\nTempPath tmp\r\n");
  ProgramResult missing = RunKestran(noLanguage.path, {"SCAN"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("missing.lng"), std::string::npos) << missing.output;
}

// An old or hand-made language file: the entries it lacks speak English, and
// start-up names the file and the entries once.
TEST(StartUpE2e, AShortLanguageFileFallsBackToEnglishAndIsNamedOnce) {
  Site site;
  std::string bytes;
  for (int i = 0; i < 10; ++i) {
    std::string e = "ENTRY" + std::to_string(i) + "%ENTER";
    bytes += static_cast<char>(e.size()) + e;
  }
  site.dir.Write("lang.lng", bytes);
  ProgramResult run = site.Run({"SCAN", "BUILD", "COMPILE"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string log = site.Log();
  EXPECT_EQ(Count(log, "The language file lang.lng lacks the entries 10-" +
                           std::to_string(kLangMessageCount - 1) + ": their English texts are shown"),
            1)
      << log;
  EXPECT_NE(log.find("MAIN: done"), std::string::npos) << log;
  EXPECT_NE(log.find("Building file list list.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("kestran2.dat written"), std::string::npos) << log;
  // The language editor's start-up says so too.
  site.Run({"LNG"});
  EXPECT_EQ(Count(site.Log(), "lang.lng lacks the entries 10-"), 2) << site.Log();
  EXPECT_NE(site.Log().find(" LNG\r\nThe language file lang.lng lacks"), std::string::npos) << site.Log();
}

// COMPILE logs what the text file got wrong, once though the file is read twice;
// a kestran2.cfg changed after kestran2.dat is named at start-up.
TEST(StartUpE2e, ConfigurationDiagnosticsAndAnUncompiledEdit) {
  Site site("LogFlie other.log\r\n");
  ProgramResult compile = site.Run({"COMPILE"});
  EXPECT_EQ(compile.exitCode, 0) << compile.output;
  const std::string unknown = "kestran2.cfg, line 9: unknown key LogFlie: the line is ignored";
  EXPECT_EQ(Count(site.Log(), unknown), 1) << site.Log();
  const std::string stale = "kestran2.cfg is newer than kestran2.dat; run COMPILE";
  EXPECT_EQ(site.Log().find(stale), std::string::npos) << site.Log();

  fs::path cfg = fs::path(site.dir.path) / "kestran2.cfg";
  fs::last_write_time(cfg, fs::last_write_time(fs::path(site.dir.path) / "kestran2.dat") + std::chrono::seconds(2));
  ProgramResult scan = site.Run({"SCAN"});
  EXPECT_EQ(scan.exitCode, 0) << scan.output;
  EXPECT_EQ(Count(site.Log(), stale), 1) << site.Log();
}

TEST(StartUpE2e, NoWordAndNoParamShowsTheUsageScreen) {
  Site site;
  ProgramResult run = site.Run({});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string log = site.Log();
  EXPECT_NE(log.find("KESTRAN 2.0"), std::string::npos) << log;
  // Without a keyboard there is no Esc to offer.
  EXPECT_EQ(log.find("ENTRY21"), std::string::npos) << log;
  EXPECT_NE(log.find("KESTRAN2 SCAN BUILD\r\n"), std::string::npos);
  EXPECT_NE(log.find("ENTRY8\r\n"), std::string::npos);
  EXPECT_EQ(Count(log, "SCANNING"), 0);
}

TEST(StartUpE2e, DispatchOfCommandWords) {
  struct Case {
    std::vector<std::string> args;
    std::string param;  // a Param line, used when args is empty
    int scans, builds;
    bool usage;
  } cases[] = {
      {{}, "Param SCAN BUILD\r\n", 1, 1, false},
      {{"SCAN", "SCAN"}, "", 2, 0, false},
      {{"scan", "Build"}, "", 1, 1, false},
      {{"SCAN", "FOO", "BUILD"}, "", 0, 0, true},
      {{"GRAPH", "SCAN"}, "", 0, 0, true},
      {{"LNG", "BUILD"}, "", 0, 0, true},
      {{"BUILD"}, "Param SCAN\r\n", 0, 1, false},  // the command line wins over Param
  };
  for (const Case& c : cases) {
    Site site(c.param);
    ProgramResult run = site.Run(c.args);
    std::string label = c.param;
    for (const auto& a : c.args) label += a + " ";
    // A word that is no command (a crontab typo) shows the usage and fails.
    EXPECT_EQ(run.exitCode, c.usage ? 1 : 0) << label << run.output;
    std::string log = site.Log();
    EXPECT_EQ(Count(log, "SCANNED MAIN"), c.scans) << label << log;
    EXPECT_EQ(Count(log, "BUILDING"), c.builds) << label << log;
    EXPECT_EQ(log.find("ENTRY0\r\n") != std::string::npos, c.usage) << label << log;
    EXPECT_EQ(site.dir.Exists("files.dat"), c.scans > 0) << label;
  }
}

// The error pause is there for a person to read the status line; where no
// screen shows it (a pipe, cron) there is none. A minute's pause would outlast
// the time limit and end the run with 124.
TEST(StartUpE2e, WithoutAScreenThereIsNoErrorPause) {
  Site site;  // kestran2.cfg only: the binary file's error comes first
  int status = RunShell("cd " + ShellQuote(site.dir.path) + " && KESTRAN_PAUSE_MS=60000 timeout 20 " +
                        ShellQuote(KESTRAN_BINARY) + " BUILD </dev/null >out.txt 2>&1");
  EXPECT_EQ(status, 0) << site.dir.Read("out.txt");
  EXPECT_NE(site.Log().find("BUILDING list.txt"), std::string::npos) << site.Log();
}

TEST(StartUpE2e, TheLogIsAppendedToRunAfterRun) {
  Site site;
  site.dir.Write("run.log", "earlier line\r\n");
  site.Run({"BUILD"});
  site.Run({"BUILD"});
  std::string log = site.Log();
  EXPECT_EQ(log.rfind("earlier line\r\n", 0), 0u);
  EXPECT_EQ(Count(log, "KESTRAN 2.0"), 2);
}

TEST(StartUpE2e, TheTemporaryDirectoryStartsEmptyAndIsRemovedAtTheEnd) {
  Site site;
  site.dir.Write("tmp/leftover/file_id.diz", "old");
  ProgramResult run = site.Run({"BUILD"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(site.dir.Exists("tmp"));
}

TEST(StartUpE2e, AnUnsafeTempPathIsNeitherMadeNorCleared) {
  struct Case {
    std::string tempPath;
    const char* why;
  } cases[] = {{".", "the working directory"}, {"area", "an area directory"}, {"", "not set"}};
  for (const Case& c : cases) {
    Site site(c.tempPath.empty() ? "" : "TempPath " + c.tempPath + "\r\n");
    if (c.tempPath.empty()) {
      std::string cfg = site.dir.Read("kestran2.cfg");
      cfg.erase(cfg.find("TempPath tmp\r\n"), 14);
      site.dir.Write("kestran2.cfg", cfg);
    }
    site.dir.Write("keep.txt", "sysop");
    ProgramResult run = site.Run({"SCAN"});
    EXPECT_EQ(run.exitCode, 2) << c.why;  // SCAN refused to run
    EXPECT_EQ(site.dir.Read("keep.txt"), "sysop") << c.why;
    EXPECT_EQ(site.dir.Read("area/readme.txt"), "Hello\r\n") << c.why;
    EXPECT_EQ(site.dir.Read("lang.lng"), LanguageFile()) << c.why;
    EXPECT_NE(site.Log().find("TempPath"), std::string::npos) << c.why << site.Log();
  }
}

// The refusal comes from the language file (entries 27 and 28), so a sysop
// reads it in the language of the rest of the log.
TEST(StartUpE2e, TheTempPathRefusalSpeaksFromTheLanguageFile) {
  std::string language = LanguageFile();
  for (std::string entry : {"NO TEMP DIRECTORY%ENTER", "NOT SAFE: %1S%ENTER"})
    language += static_cast<char>(entry.size()) + entry;
  struct Case {
    std::string tempPathLine;
    std::string expected;
  } cases[] = {{"", "NO TEMP DIRECTORY"}, {"TempPath area\r\n", "NOT SAFE: area"}};
  for (const Case& c : cases) {
    Site site(c.tempPathLine);
    std::string cfg = site.dir.Read("kestran2.cfg");
    cfg.erase(cfg.find("TempPath tmp\r\n"), 14);
    site.dir.Write("kestran2.cfg", cfg);
    site.dir.Write("lang.lng", language);
    ProgramResult run = site.Run({"SCAN"});
    EXPECT_EQ(run.exitCode, 2);
    std::string log = site.Log();
    EXPECT_NE(log.find(c.expected + "\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not set: no temporary"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not safe to clear"), std::string::npos) << log;
  }
}

TEST(StartUpE2e, TheStartUpScreenStaysInTheTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.Write("kestran2.cfg", "LengFile missing.lng\r\n");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " +
                         ShellQuote(KESTRAN_BINARY)));
  ASSERT_EQ(tmux.WaitForExit(kPatientMs), 1);
  std::string screen = tmux.Capture();
  EXPECT_EQ(screen.rfind("KESTRAN 2.0", 0), 0u) << screen;
  EXPECT_NE(screen.find("Reading configuration file: kestran2.dat - Error - Pause"), std::string::npos);
  EXPECT_NE(screen.find("Trying to read text configuration file: kestran2.cfg - OK"), std::string::npos);
  EXPECT_NE(screen.find("Reading lenguage file - Error - Pause"), std::string::npos) << screen;
}

TEST(StartUpE2e, ACyrillicMessageShowsInTheTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  // "Привет, мир" in code page 866.
  dir.Write("lang.lng", LanguageFile("\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0%ENTER"));
  dir.Write("kestran2.cfg", "LengFile lang.lng\r\nVisual TEXT\r\n");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " +
                         ShellQuote(KESTRAN_BINARY)));
  bool shown = tmux.WaitForText("Привет, мир", kPatientMs);
  std::string screen = tmux.Capture();
  tmux.SendKeys("Enter");  // the usage screen waits for a key
  EXPECT_TRUE(shown) << screen;
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
  EXPECT_NE(tmux.Capture().find("Привет, мир"), std::string::npos) << tmux.Capture();
}

}  // namespace
