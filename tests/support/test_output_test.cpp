// The test binary's own output rule: a test that ends the whole binary (here
// by abort, as a sanitizer's report or a crash would) still shows what it
// wrote, and its name, instead of ending the run without a word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run_program.h"

namespace {

// Run only by the test below, in a child of the binary.
TEST(DISABLED_TestOutput, EndsTheBinary) {
  std::fprintf(stderr, "written before the end\n");
  std::abort();
}

TEST(TestOutput, ATestThatEndsTheBinaryShowsItsOutputAndName) {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  ScratchDir dir;
  int status = RunShell(ShellQuote(self) + " --gtest_also_run_disabled_tests" +
                        " --gtest_filter=DISABLED_TestOutput.EndsTheBinary >" + ShellQuote(dir.File("out.txt")) +
                        " 2>&1");
  std::string out = dir.Read("out.txt");
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("[ ENDED ALL ] DISABLED_TestOutput.EndsTheBinary ended the test binary; its output:\n"
                     "written before the end\n"),
            std::string::npos)
      << out;
}

}  // namespace
