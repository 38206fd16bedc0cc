// The real kestran2 binary as cron runs it: an empty environment, no display, no
// terminal, stdin from /dev/null.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A configuration written for the window (Visual VESA) still does its nightly
// work without one: SCAN and BUILD run with the log and plain lines, the reason
// is said once, the start-up error (kestran2.cfg only) makes no pause that a
// minute-long setting would show by running into the time limit (exit 124).
TEST(UnattendedE2e, VisualVesaWithoutADisplayRunsScanAndBuild) {
  ScratchDir dir;
  RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
           ShellQuote(dir.File("english.lng")));
  dir.Write("area/readme.txt", "Hello\r\n");
  dir.Write("kestran2.cfg",
            "LengFile english.lng\r\nLogFile run.log\r\nVisual VESA\r\nAreaInfo files.dat\r\n"
            "AreaTemp files.tmp\r\nTempPath tmp\r\nArea area/*.* MAIN\r\n"
            "FileList NONE list.txt list.txt ALL plain\r\nCntArea plain {%LFILE%ENTER}\r\n");
  int status = RunShell("cd " + ShellQuote(dir.path) + " && timeout 30 env -i KESTRAN_PAUSE_MS=60000 " +
                        ShellQuote(KESTRAN_BINARY) + " SCAN BUILD </dev/null >out.txt 2>&1");
  std::string out = dir.Read("out.txt");
  std::string log = dir.Read("run.log");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(Count(log, "Visual VESA without a window: "), 1) << log;
  EXPECT_EQ(Count(out, "Visual VESA without a window: "), 1) << out;
  EXPECT_NE(out.find("MAIN: new file readme.txt"), std::string::npos) << out;
  EXPECT_NE(dir.Read("list.txt").find("readme.txt"), std::string::npos) << dir.Read("list.txt");
  EXPECT_TRUE(dir.Exists("files.dat"));
  EXPECT_FALSE(dir.Exists("files.tmp"));
  EXPECT_FALSE(dir.Exists("tmp"));
}

}  // namespace
