// The real kestran2 binary in real terminals (tmux) of several kinds and sizes,
// and with its output piped while the keyboard is a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {


class TerminalsE2e : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
             ShellQuote(dir.File("english.lng")));
  }
  void Configure(const std::string& extra) {
    dir.Write("kestran2.cfg", "LengFile english.lng\nLogFile run.log\nVisual TEXT\nTempPath tmp\n"
                              "AreaInfo areas.dat\nAreaTemp areas.tmp\n" + extra);
  }
  // The program in dir; environment settings before it, redirections after it.
  std::string Command(const std::string& settings, const std::string& rest) {
    return "cd " + ShellQuote(dir.path) + " && " + settings + " KESTRAN_PAUSE_MS=10 " +
           ShellQuote(KESTRAN_BINARY) + rest;
  }
};

// Every kind of terminal shows the start-up screen as it is meant to read, with no
// padding of its terminal strings ("$<5>") among the characters; a terminal that
// cannot show a screen gets plain lines.
TEST_F(TerminalsE2e, TheStartUpScreenReadsTheSameOnEveryKindOfTerminal) {
  dir.Write("kestran2.cfg", "LengFile missing.lng\n");
  for (const char* term : {"xterm-256color", "linux", "vt100", "screen"}) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(Command(std::string("TERM=") + term, "")));
    ASSERT_EQ(tmux.WaitForExit(kPatientMs), 1) << term;
    std::string screen = tmux.Capture();
    EXPECT_EQ(screen.find("$<"), std::string::npos) << term << "\n" << screen;
    EXPECT_EQ(ScreenRow(screen, 0).rfind("KESTRAN 2.0", 0), 0u) << term << "\n" << screen;
    EXPECT_EQ(ScreenRow(screen, 3), "Reading configuration file: kestran2.dat - Error - Pause") << term;
    EXPECT_EQ(ScreenRow(screen, 4), "Trying to read text configuration file: kestran2.cfg - OK") << term;
    EXPECT_EQ(ScreenRow(screen, 5), "Reading lenguage file - Error - Pause") << term;
  }
  TmuxSession dumb;
  ASSERT_TRUE(dumb.Start(Command("TERM=dumb", "")));
  ASSERT_EQ(dumb.WaitForExit(kPatientMs), 1);
  std::string screen = dumb.Capture();
  EXPECT_EQ(screen.find("$<"), std::string::npos) << screen;
  EXPECT_EQ(ScreenRow(screen, 0), "kestran2: cannot read the language file \"missing.lng\"") << screen;
}

// Where the screen is not shown but keys can be typed (output into a pipe, a
// terminal that cannot address its cursor), the prompt and the question after
// Esc are plain lines, so the run never seems to hang.
TEST_F(TerminalsE2e, WithoutAScreenTheQuestionsArePlainLines) {
  Configure("Area files/*.* MAIN\n");
  dir.Write("files/a.dat", "a");
  dir.Write("files/b.dat", "b");
  dir.Write("files/c.dat", "c");
  struct Case {
    const char* settings;
    const char* rest;
  } cases[] = {{"", " SCAN | cat"}, {"TERM=dumb", " SCAN"}};
  for (const Case& c : cases) {
    std::remove(dir.File("areas.dat").c_str());
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(Command(c.settings, c.rest)));
    ASSERT_TRUE(tmux.WaitForText("Description:", kPatientMs)) << c.rest << "\n" << tmux.Capture();
    tmux.SendKeys("Hi", true);
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForText("Description: Hi", kPatientMs)) << c.rest << "\n" << tmux.Capture();
    ASSERT_TRUE(tmux.SendLoneEscape()) << c.rest << tmux.Capture();
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForText("Stop scanning? (Y/N)", kPatientMs)) << c.rest << "\n" << tmux.Capture();
    tmux.SendKeys("y", true);
    EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0) << c.rest;
    EXPECT_NE(dir.Read("run.log").find("MAIN: scan stopped"), std::string::npos) << dir.Read("run.log");
  }
}

// A terminal of 20 rows shows the console's newest lines, not its top rows.
TEST_F(TerminalsE2e, AShortTerminalShowsTheNewestConsoleLines) {
  Configure("Area files/*.* MAIN\n");
  for (int i = 0; i < 100; ++i) dir.Write("files/file" + std::to_string(1000 + i) + ".txt", "text");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Command("", " SCAN </dev/null"), 80, 20));
  ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("MAIN: new file file1099.txt"), std::string::npos) << screen;
  EXPECT_NE(screen.find("MAIN: done"), std::string::npos) << screen;
}

// LNG started in a terminal of 15 rows keeps its key bar on the last row; grown to
// 25 rows it fills them all; shrunk to 60 x 12 after moving down, the edited line
// stays in sight above the bar.
TEST_F(TerminalsE2e, LngIsDrawnAgainWhenTheTerminalIsResized) {
  Configure("");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Command("", " LNG"), 80, 15));
  ASSERT_TRUE(tmux.WaitForText("Save F2", kPatientMs)) << tmux.Capture();
  std::string small = tmux.Capture();
  EXPECT_EQ(ScreenRow(small, 14).rfind(" Exit Alt-X   Save F2", 0), 0u) << small;
  EXPECT_EQ(ScreenRow(small, 1).rfind("Usage:", 0), 0u) << small;

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("Stop building? (Y/N)", kPatientMs)) << tmux.Capture();  // entry 19
  std::string large = tmux.Capture();
  EXPECT_EQ(ScreenRow(large, 24).rfind(" Exit Alt-X   Save F2", 0), 0u) << large;
  EXPECT_EQ(ScreenRow(large, 20), "Stop building? (Y/N)") << large;

  // Entry 30 comes into sight on the last row above the bar with the 30th Down.
  for (int i = 0; i < 30; ++i) tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitForText("%1S failed with exit status", kPatientMs)) << tmux.Capture();
  tmux.Resize(60, 12);
  // Entry 30 is edited; it stands right above the key bar, once the program has
  // drawn the smaller terminal.
  WaitUntil(kPatientMs, [&] { return ScreenRow(tmux.Capture(), 11).rfind(" Exit Alt-X   Save F2", 0) == 0; }, 50);
  std::string narrow = tmux.Capture();
  EXPECT_EQ(ScreenRow(narrow, 10).rfind("%1S failed with exit status %2S%ENTER", 0), 0u) << narrow;
  EXPECT_EQ(ScreenRow(narrow, 11).rfind(" Exit Alt-X   Save F2", 0), 0u) << narrow;
  tmux.SendKeys("M-x");
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
}

// SIGINT (Ctrl+C), SIGTERM and SIGHUP while SCAN waits for a typed description:
// the new database being written is removed, the old one stays byte for byte,
// the log says why, the terminal gets its own mode back, and the shell sees the
// signal in the exit status.
TEST_F(TerminalsE2e, ASignalEndsScanAndLeavesTheOldDatabase) {
  Configure("Area files/*.* MAIN\n");
  dir.Write("files/a.dat", "a");
  ProgramResult first = RunKestran(dir.path, {"SCAN"});  // no keyboard: nothing is asked
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string database = dir.Read("areas.dat");
  ASSERT_FALSE(database.empty());
  dir.Write("files/b.dat", "b");  // new: its description is asked for
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"SIGINT", 2}, {"SIGTERM", 15}, {"SIGHUP", 1}};
  for (const Case& c : cases) {
    std::remove(dir.File("code.txt").c_str());
    TmuxSession tmux;
    // The inner shell's pid becomes the program's by exec; the outer one reports.
    std::string program = "echo $$ >" + ShellQuote(dir.File("pid.txt")) + "; KESTRAN_PAUSE_MS=10 exec " +
                          ShellQuote(KESTRAN_BINARY) + " SCAN";
    // The shell survives Ctrl+C by a trap, which the program does not inherit.
    ASSERT_TRUE(tmux.Start("trap : INT; cd " + ShellQuote(dir.path) + " && sh -c " + ShellQuote(program) +
                           "; echo $? >code.txt; stty -a >stty.txt"));
    ASSERT_TRUE(tmux.WaitForText("Description:", kPatientMs)) << c.name << "\n" << tmux.Capture();
    ASSERT_TRUE(dir.Exists("areas.tmp")) << c.name;
    if (c.number == 2) {
      tmux.SendKeys("C-c");
    } else {
      ASSERT_EQ(RunShell("kill -" + std::to_string(c.number) + " $(cat " + ShellQuote(dir.File("pid.txt")) + ")"),
                0);
    }
    ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0) << c.name;
    EXPECT_EQ(dir.Read("code.txt"), std::to_string(128 + c.number) + "\n") << c.name;
    EXPECT_FALSE(dir.Exists("areas.tmp")) << c.name;
    EXPECT_EQ(dir.Read("areas.dat"), database) << c.name;
    EXPECT_NE(dir.Read("run.log").find(std::string("Ended by ") + c.name), std::string::npos) << c.name;
    std::string modes = dir.Read("stty.txt");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << c.name << "\n" << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << c.name << "\n" << modes;
  }
}

}  // namespace
