// The real kestran2 binary in a real terminal (tmux): keys typed there reach the
// program; without a terminal nothing waits.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {

class KeyboardTerminal : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
             ShellQuote(dir.File("english.lng")));
  }
  // The extra text comes after the shared settings and must bring its own line ends.
  void Configure(const std::string& extra) {
    dir.Write("kestran2.cfg", "LengFile english.lng\nLogFile run.log\nVisual TEXT\nTempPath tmp\n"
                              "AreaInfo areas.dat\nAreaTemp areas.tmp\n" + extra);
  }
  // The arguments are joined straight to the quoted binary, so they must begin with a space, as "
  // SCAN" does.
  std::string Command(const std::string& args) {
    return "cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + ShellQuote(KESTRAN_BINARY) + args;
  }
  // Polls the screen until pass says so.
  template <typename Pass>
  static bool WaitForScreen(TmuxSession& tmux, Pass pass) {
    // Every poll takes a fresh capture, because a single one could catch the screen half drawn;
    // false means that time ran out.
    return WaitUntil(kPatientMs, [&] { return pass(tmux.Capture()); }, 50);
  }
};

TEST_F(KeyboardTerminal, UsageScreenWaitsForAKey) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Configure("");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Command("")));
  ASSERT_TRUE(tmux.WaitForText("Press any key.", kPatientMs)) << tmux.Capture();
  // A result of -1 means the program is still running. This has to be checked before the key is
  // sent, or a program that never waited would pass.
  EXPECT_EQ(tmux.WaitForExit(500), -1) << "the usage screen did not wait";
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
}

TEST_F(KeyboardTerminal, UsageScreenDoesNotWaitWithoutAKeyboard) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Configure("");
  TmuxSession tmux;
  // The terminal is still there for output, but standard input is not a keyboard and ends at once.
  ASSERT_TRUE(tmux.Start(Command(" </dev/null")));
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
  EXPECT_NE(dir.Read("run.log").find("Press any key."), std::string::npos);
}

TEST_F(KeyboardTerminal, TypedDescriptionAndEscDuringScan) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  // No Comment rule: every new file asks for a typed description.
  Configure("Area files/*.* MAIN\n");
  dir.Write("files/a.dat", "a");
  dir.Write("files/b.dat", "b");
  dir.Write("files/c.dat", "c");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Command(" SCAN")));
  ASSERT_TRUE(tmux.WaitForText("Description:", kPatientMs)) << tmux.Capture();
  // With true the text is typed character by character; without it the string names a key, such as
  // BSpace or Enter.
  tmux.SendKeys("Hx", true);
  tmux.SendKeys("BSpace");
  tmux.SendKeys("i", true);
  ASSERT_TRUE(tmux.WaitForText("Description: Hi", kPatientMs)) << tmux.Capture();
  tmux.SendKeys("Enter");
  // The next file's prompt, empty again; Esc while typing, then Enter.
  ASSERT_TRUE(WaitForScreen(tmux, [](const std::string& screen) {
    // The old prompt also contains "Description:", so the typed text must be gone as well before
    // this counts as the next file.
    return screen.find("Description: Hi") == std::string::npos && screen.find("Description:") != std::string::npos;
  })) << tmux.Capture();
  // Esc also begins the byte sequences of special keys, so it must arrive apart from the Enter
  // that follows.
  ASSERT_TRUE(tmux.SendLoneEscape()) << tmux.Capture();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText("Stop scanning? (Y/N)", kPatientMs)) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForExit(300), -1) << "the question did not wait";
  tmux.SendKeys("y", true);
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string log = dir.Read("run.log");
  // The log keeps the line as it stood before the backspace and the corrected line, each ended by
  // CR LF.
  EXPECT_NE(log.find("Description: Hx\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Description: Hi\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Stop scanning? (Y/N)\r\n"), std::string::npos) << log;
}

}  // namespace
