// The real program with Visual VESA: a window where one can open, the headless
// display when asked for, the log and plain lines where neither is possible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"

namespace {

class VesaProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
             ShellQuote(dir.File("english.lng")));
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt") + " " +
             ShellQuote(dir.File("kestran2.fnt")));
    dir.Write("kestran2.cfg",
              "LengFile english.lng\r\nFontFile kestran2.fnt\r\nLogFile run.log\r\nVisual VESA\r\n");
    const char* display = std::getenv("DISPLAY");
    savedDisplay = display != nullptr ? display : "";
    const char* backend = std::getenv("KESTRAN_DISPLAY");
    savedBackend = backend != nullptr ? backend : "";
  }
  void TearDown() override {
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (!savedBackend.empty()) setenv("KESTRAN_DISPLAY", savedBackend.c_str(), 1);
  }
  ScratchDir dir;
  std::string savedDisplay, savedBackend;
};

// Without a window the console goes on with plain lines and the log, and says why.
TEST_F(VesaProgramTest, NoWindowGoesOnWithoutOne) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("KESTRAN_DISPLAY");
  ProgramResult run = RunKestran(dir.path, {});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Visual VESA without a window: no display can be opened"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Press any key."), std::string::npos) << run.output;
  EXPECT_NE(dir.Read("run.log").find("Press any key."), std::string::npos);
}

TEST_F(VesaProgramTest, HeadlessRunShowsTheConsole) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  ProgramResult run = RunKestran(dir.path, {});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(dir.Read("run.log").find("Press any key."), std::string::npos);
}

}  // namespace
