// kestran2 GRAPH in a real window on a virtual X server, driven by xdotool as
// a sysop drives it: Options > Main, a LogFile typed, OK, Alt+X; kestran2.dat
// then holds what COMPILE makes of the configuration with that LogFile.
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "support/run_program.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

const char kConfig[] =
    "LengFile english.lng\r\nFontFile kestran2.fnt\r\nCursorFile kestran2.cur\r\n"
    "PakFile kestran2.pak\r\nPaperFile desktop.bmp\r\nLogFile run.log\r\n"
    "AreaInfo areas.dat\r\nAreaTemp areas.tmp\r\nTempPath tmp\r\nArea files/*.* MAIN\r\n";

void WriteSite(const ScratchDir& dir, const std::string& config) {
  std::string data = KESTRAN_DATA_DIR;
  RunShell("cd " + ShellQuote(data) + " && cp english.lng kestran2.fnt kestran2.cur kestran2.pak " +
           "desktop.bmp " + ShellQuote(dir.path));
  dir.Write("kestran2.cfg", config);
}

class GraphMainDialogE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    WriteSite(dir, kConfig);
    RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
    if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
  }

  template <typename Test>
  bool WaitForScreen(Test test) {
    return WaitUntil(kPatientMs, [&] {
      return ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.width == 800 && test();
    }, 50);
  }
  bool WaitForLog(const std::string& line) {
    return WaitUntil(kPatientMs, [&] { return dir.Read("run.log").find(line) != std::string::npos; }, 100);
  }

  void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
    if (keep == nullptr || *keep == 0) return;
    std::string path = std::string(keep) + "/" + name;
    WritePngFile(path.c_str(), screen.pixels.data(), screen.width, screen.height);
  }

  int Tool(const std::string& command) { return server.Tool("xdotool " + command, dir); }

  // GRAPH started, Options > Main clicked; the screens kept under the names given ("" for none).
  void OpenMain(const std::string& menuScreen, const std::string& mainScreen) {
    StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
    ASSERT_TRUE(WaitForScreen([&] { return screen.At(400, 0) == kWhite; })) << dir.Read("run.out");
    ASSERT_EQ(Click(98, 8), 0);  // Options
    ASSERT_TRUE(WaitForScreen([&] { return screen.At(60, 16) == kWhite; })) << "the Options menu";
    if (!menuScreen.empty()) KeepScreen(menuScreen);
    ASSERT_EQ(Click(98, 56), 0);  // Main
    ASSERT_TRUE(WaitForScreen([&] { return MainShown(); })) << "the Main dialog";
    if (!mainScreen.empty()) KeepScreen(mainScreen);
  }
  int Click(int x, int y) { return Tool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }

  // The Main dialog's blue title bar at (200, 216)-(651, 481) on the screen.
  bool MainShown() {
    uint32_t title = screen.At(420, 226);
    return (title & 0xFF) > (title >> 16) + 64 && screen.At(380, 388) == kWhite;
  }
  // A title bar's blue, none of the wallpaper's.
  static bool Blue(uint32_t pixel) { return (pixel & 0xFFFF00) == 0 && (pixel & 0xFF) != 0; }
  // A notice, centred on the screen (while no dialog is open): its title bar
  // across x 250 ... 550; one of two lines has its OK at (400, 328).
  bool NoticeShown() {
    for (int y = 236; y < 290; ++y)
      if (Blue(screen.At(250, y)) && Blue(screen.At(400, y)) && Blue(screen.At(550, y))) return true;
    return false;
  }
  // The text screen of a Run command in the window, waiting for a key: its last
  // line of text is "Press any key" in white (the lines above it are grey or red).
  bool PressAnyKeyShown() {
    if (screen.At(790, 590) != 0u) return false;
    for (int y = 599; y >= 0; --y)
      for (int x = 0; x < 800; ++x)
        if (screen.At(x, y) != 0u) return screen.At(x, y) == kWhite;
    return false;
  }
  // The notice's OK, then the notice gone.
  void AnswerNotice() {
    ASSERT_TRUE(WaitForScreen([&] { return NoticeShown(); })) << "the notice";
    ASSERT_EQ(Click(400, 328), 0);
    ASSERT_TRUE(WaitForScreen([&] { return !NoticeShown(); })) << "the notice closed";
  }

  ScratchDir dir;
  XServer server;
  ChildProcess program;
  ScreenPixels screen;
};

TEST_F(GraphMainDialogE2e, ALogFileTypedAndOkIsWhatCompileMakes) {
  ASSERT_NO_FATAL_FAILURE(OpenMain("graph-options-menu.png", "graph-main.png"));
  ASSERT_EQ(Click(455, 388), 0);  // the LogFile field, after its text
  ASSERT_EQ(Tool("key --delay 20 --repeat 10 BackSpace"), 0);
  ASSERT_EQ(Tool("type --delay 60 newer.log"), 0);
  // OK only once the field shows the whole new name: its ninth character, the
  // g of newer.log, in the cell at x 365 ... 372 (the old name had seven).
  auto inkOfTheNinthCharacter = [&] {
    int ink = 0;
    for (int y = 386; y <= 393; ++y)
      for (int x = 365; x <= 368; ++x) ink += screen.At(x, y) == 0u;
    return ink;
  };
  ASSERT_TRUE(WaitForScreen([&] { return inkOfTheNinthCharacter() > 0; })) << "newer.log in the LogFile field";
  KeepScreen("graph-main-typed.png");
  ASSERT_EQ(Click(292, 463), 0);  // OK
  ASSERT_TRUE(WaitForScreen([&] { return !MainShown(); })) << "the dialog closed";
  KeepScreen("graph-main-closed.png");
  Tool("key alt+x");
  ASSERT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");

  ScratchDir compiled;
  std::string config = kConfig;
  config.replace(config.find("run.log"), 7, "newer.log");
  WriteSite(compiled, config);
  ProgramResult result = RunKestran(compiled.path, {"COMPILE"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(dir.Read("kestran2.dat"), compiled.Read("kestran2.dat"));
  EXPECT_NE(dir.Read("kestran2.dat"), "");
  // The save changed the LogFile line of kestran2.cfg and nothing else, and
  // COMPILE of it leaves kestran2.dat as the save wrote it.
  EXPECT_EQ(dir.Read("kestran2.cfg"), config);
  std::string saved = dir.Read("kestran2.dat");
  ASSERT_EQ(RunKestran(dir.path, {"COMPILE"}).exitCode, 0);
  EXPECT_EQ(dir.Read("kestran2.dat"), saved);
}

// A kestran2.cfg changed after kestran2.dat was saved, or read because
// kestran2.dat is damaged, is what the editor shows, and it says so; a save
// then writes kestran2.dat from it.
TEST_F(GraphMainDialogE2e, ATextNewerThanTheBinaryFileOrADamagedOneIsShownAndSaid) {
  ScratchDir older;
  std::string stale = kConfig;
  stale.replace(stale.find("AreaInfo areas.dat"), 18, "AreaInfo stale.dat");
  WriteSite(older, stale);
  ASSERT_EQ(RunKestran(older.path, {"COMPILE"}).exitCode, 0);
  struct Case {
    const char* name;
    std::string binary;
    const char* older;  // the file made older than the other
    const char* said;
  };
  const Case cases[] = {
      {"a text newer than kestran2.dat", older.Read("kestran2.dat"), "kestran2.dat",
       "GRAPH: kestran2.cfg is newer than kestran2.dat"},
      {"a damaged kestran2.dat", "CFG\x05", "kestran2.cfg", "GRAPH: kestran2.dat cannot be read"},
  };
  ScratchDir compiled;
  WriteSite(compiled, kConfig);
  ASSERT_EQ(RunKestran(compiled.path, {"COMPILE"}).exitCode, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(dir.File("run.log").c_str());
    dir.Write("kestran2.dat", c.binary);
    struct timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(dir.File(c.older).c_str(), past), 0);
    StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
    ASSERT_TRUE(WaitForScreen([&] { return screen.At(400, 0) == kWhite; })) << dir.Read("run.out");
    std::string expected = std::string(c.said) + ": the editor shows kestran2.cfg, and the first save writes kestran2.dat from it";
    EXPECT_TRUE(WaitForLog(expected)) << dir.Read("run.log");
    ASSERT_TRUE(WaitForScreen([&] { return NoticeShown(); })) << "the notice";
    KeepScreen("graph-text-shown.png");
    ASSERT_NO_FATAL_FAILURE(AnswerNotice());
    ASSERT_EQ(Click(98, 8), 0);  // Options
    ASSERT_TRUE(WaitForScreen([&] { return screen.At(60, 16) == kWhite; })) << "the Options menu";
    ASSERT_EQ(Click(98, 56), 0);  // Main
    ASSERT_TRUE(WaitForScreen([&] { return MainShown(); })) << "the Main dialog";
    ASSERT_EQ(Click(292, 463), 0);  // OK, nothing changed
    ASSERT_TRUE(WaitForScreen([&] { return !MainShown(); })) << "the dialog closed";
    Tool("key alt+x");
    ASSERT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");
    EXPECT_EQ(dir.Read("kestran2.dat"), compiled.Read("kestran2.dat"));
    EXPECT_EQ(dir.Read("kestran2.cfg"), kConfig);
  }
}

// kestran2.cfg read because kestran2.dat is damaged, with a mistake COMPILE
// refuses: the editor's check of kestran2.dat reads and drops it, and Run > Scan
// still refuses the text as a console SCAN does.
TEST_F(GraphMainDialogE2e, RunScanRefusesATextWithMistakesReadForADamagedBinaryFile) {
  dir.Write("kestran2.cfg", std::string(kConfig) + "  Area files/*.* OTHER\r\n");
  dir.Write("files/readme.txt", "A file a scan would take in.\r\n");
  dir.Write("kestran2.dat", "CFG\x05");
  struct timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimes(dir.File("kestran2.cfg").c_str(), past), 0);
  StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(400, 0) == kWhite; })) << dir.Read("run.out");
  const std::string shown = "GRAPH: kestran2.dat cannot be read: the editor shows kestran2.cfg";
  ASSERT_TRUE(WaitForLog(shown)) << dir.Read("run.log");
  ASSERT_NO_FATAL_FAILURE(AnswerNotice());
  ASSERT_EQ(Click(52, 8), 0);  // Run
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(10, 16) == kWhite; })) << "the Run menu";
  ASSERT_EQ(Click(50, 24), 0);  // Scan
  const std::string refused = "SCAN does not run: the configuration read from kestran2.cfg has the mistakes above";
  // A key only once "Press any key" shows: keys typed while the command runs are dropped.
  ASSERT_TRUE(WaitForScreen([&] { return PressAnyKeyShown(); })) << "Press any key";
  KeepScreen("graph-scan-refused.png");
  EXPECT_NE(dir.Read("run.log").find(refused), std::string::npos) << dir.Read("run.log");
  Tool("key space");
  // The notice that SCAN failed, once the editor's screen is back.
  ASSERT_TRUE(WaitForScreen([&] { return NoticeShown(); })) << "the notice of the failed SCAN";
  Tool("key alt+x");
  EXPECT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");
  EXPECT_FALSE(dir.Exists("areas.dat")) << "SCAN ran on the text with the mistake";
}

// kestran2.cfg edited by hand while the editor runs: a save would overwrite
// that edit, so it is refused with a notice and both files stay as they were.
TEST_F(GraphMainDialogE2e, AnEditOfTheTextWhileTheEditorRunsIsNeverOverwritten) {
  StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(400, 0) == kWhite; })) << dir.Read("run.out");
  std::string edited = std::string(kConfig) + "# added by hand\r\nDOSShell bash\r\n";
  dir.Write("kestran2.cfg", edited);
  ASSERT_EQ(Click(98, 8), 0);  // Options
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(60, 16) == kWhite; })) << "the Options menu";
  ASSERT_EQ(Click(98, 56), 0);  // Main
  ASSERT_TRUE(WaitForScreen([&] { return MainShown(); })) << "the Main dialog";
  ASSERT_EQ(Click(292, 463), 0);  // OK
  const std::string said = "GRAPH: kestran2.cfg was changed since the editor read it, so nothing is saved";
  EXPECT_TRUE(WaitForLog(said)) << dir.Read("run.log");
  // The dialog stays open behind the notice: its LogFile field still shows.
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(380, 388) == kWhite; })) << "the dialog stays open";
  KeepScreen("graph-text-edited-meanwhile.png");
  Tool("key alt+x");
  ASSERT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");
  EXPECT_EQ(dir.Read("kestran2.cfg"), edited);
  EXPECT_FALSE(dir.Exists("kestran2.dat"));
}

}  // namespace

namespace {

// A list of every file of the area, for the runs below.
const char kListing[] =
    "Comment FILES.BBS %1S\r\nComment ELSE {No description}\r\n"
    "CntArea PLAIN {%LFILE %SFILE %SIZE %COMM%ENTER}\r\nFileList NONE list.tmp files.txt ALL PLAIN\r\n";

// Files of a directory read in chunks: long names, aliases of the same stem,
// case twins, described in files.bbs.
void WriteArea(const ScratchDir& dir) {
  std::string bbs;
  for (int i = 0; i < 40; ++i) {
    std::string name = i % 3 == 0 ? "Long name number " + std::to_string(i) + ".zip"
                       : i % 3 == 1 ? "F" + std::to_string(i) + ".TXT"
                                    : "long name number " + std::to_string(i) + ".ZIP";
    dir.Write("files/" + name, std::string(static_cast<size_t>(i % 7), 'x'));
    bbs += "\"" + name + "\" about " + std::to_string(i) + "\r\n";
  }
  dir.Write("files/files.bbs", bbs);
  RunShell("touch -d '2026-05-01 12:00:00' " + ShellQuote(dir.File("files")) + "/*");
}

// The changes between the two scans: a file gone, one grown, new names of a
// stem already there. Every file carries a fixed date, so that both trees
// store the same.
void ChangeArea(const ScratchDir& dir) {
  RunShell("cd " + ShellQuote(dir.File("files")) + " && rm 'F1.TXT' && echo more >>'F4.TXT' && " +
           "echo n >'Long name number 99.zip' && echo n >'LONGNA~9.ZIP' && " +
           "touch -d '2026-05-02 12:00:00' F4.TXT 'Long name number 99.zip' LONGNA~9.ZIP");
}

}  // namespace

// Run > Scan twice and Run > Build in one session, with the memory of each
// SCAN given back before the next command: what they leave is what the same
// commands leave when run one by one from a shell.
TEST_F(GraphMainDialogE2e, RunScanTwiceThenBuildInOneSessionMakesWhatTheShellMakes) {
  const std::vector<std::string> large = {"KESTRAN_LARGE_DIRECTORY=8", "KESTRAN_GIVE_BACK_LEAST=4"};
  dir.Write("kestran2.cfg", std::string(kConfig) + kListing);
  WriteArea(dir);
  ScratchDir shell;
  WriteSite(shell, std::string(kConfig) + kListing);
  WriteArea(shell);

  StartKestranOn(server, dir.path, {"GRAPH"}, large, &program);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(400, 0) == kWhite; })) << dir.Read("run.out");
  auto runRow = [&](int y, const std::string& done) {
    ASSERT_EQ(Click(52, 8), 0);  // Run
    ASSERT_TRUE(WaitForScreen([&] { return screen.At(10, 16) == kWhite; })) << "the Run menu";
    ASSERT_EQ(Click(50, y), 0);
    ASSERT_TRUE(WaitForScreen([&] { return PressAnyKeyShown(); })) << "Press any key after " << done;
    EXPECT_NE(dir.Read("run.log").find(done), std::string::npos) << dir.Read("run.log");
    Tool("key space");
    ASSERT_TRUE(WaitForScreen([&] { return !PressAnyKeyShown() && screen.At(400, 0) == kWhite; }))
        << "the editor back after " << done;
  };
  ASSERT_NO_FATAL_FAILURE(runRow(24, "MAIN: done"));  // Scan
  ChangeArea(dir);
  ASSERT_NO_FATAL_FAILURE(runRow(24, "MAIN: done"));  // Scan
  ASSERT_NO_FATAL_FAILURE(runRow(40, "list.tmp: done"));  // Build
  Tool("key alt+x");
  ASSERT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");

  std::string kestran = "env " + large[0] + " " + large[1] + " " + ShellQuote(KESTRAN_BINARY);
  std::string in = "cd " + ShellQuote(shell.path) + " && ";
  ASSERT_EQ(RunShell(in + kestran + " SCAN >/dev/null 2>&1"), 0);
  ChangeArea(shell);
  ASSERT_EQ(RunShell(in + kestran + " SCAN >/dev/null 2>&1 && " + kestran + " BUILD >/dev/null 2>&1"), 0);
  EXPECT_EQ(dir.Read("areas.dat"), shell.Read("areas.dat"));
  EXPECT_EQ(dir.Read("files.txt"), shell.Read("files.txt"));
  EXPECT_NE(dir.Read("files.txt").find("LONGNA~9.ZIP"), std::string::npos) << dir.Read("files.txt");
}
