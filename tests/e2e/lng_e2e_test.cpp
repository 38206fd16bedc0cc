// kestran2 LNG through the real binary: edits typed in a real terminal end up in
// the language file byte for byte after F2, and nothing without a keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {

std::string LanguageFile(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const auto& e : entries) bytes += static_cast<char>(e.size()) + e;
  return bytes;
}

const std::vector<std::string> kEntries = {"Hello %1S world%ENTER", "second", "third"};

struct LngSite {
  ScratchDir dir;
  LngSite() {
    dir.Write("kestran2.cfg", "LengFile lang.lng\r\nLogFile run.log\r\nVisual NONE\r\n");
    dir.Write("lang.lng", LanguageFile(kEntries));
  }
};

TEST(LngE2e, TypedSplitAndJoinedTextIsSavedByF2) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  LngSite site;
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + ShellQuote(site.dir.path) + " && KESTRAN_PAUSE_MS=10 " +
                         ShellQuote(KESTRAN_BINARY) + " LNG"));
  ASSERT_TRUE(tmux.WaitForText("Exit Alt-X   Save F2", kPatientMs)) << tmux.Capture();
  // Entry 1 becomes "second и ещё"; Enter before "ещё" splits it (the first half
  // loses its trailing blank), Backspace joins the halves again without one.
  tmux.SendKeys("Down End");
  tmux.SendKeys(ShellQuote(" и ещё"), true);
  tmux.SendKeys("Left Left Left Enter");
  EXPECT_TRUE(tmux.WaitForText("second и\n", kPatientMs)) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("\nещё\nthird"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("BSpace F2");
  EXPECT_TRUE(tmux.WaitForText("second иещё\nthird", kPatientMs)) << tmux.Capture();
  // Typed after the save and left with Alt-X: never written.
  tmux.SendKeys("x M-x");
  EXPECT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string expected = LanguageFile({kEntries[0], "second \xA8\xA5\xE9\xF1", kEntries[2]});
  EXPECT_EQ(site.dir.Read("lang.lng"), expected);
  EXPECT_FALSE(site.dir.Exists("lang.lng.new"));
}

TEST(LngE2e, WithoutAKeyboardTheFileIsLeftAlone) {
  LngSite site;
  ProgramResult run = RunKestran(site.dir.path, {"LNG"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("LNG needs a keyboard"), std::string::npos) << run.output;
  EXPECT_EQ(site.dir.Read("lang.lng"), LanguageFile(kEntries));
}

}  // namespace
