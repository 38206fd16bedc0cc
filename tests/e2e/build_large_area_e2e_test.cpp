// BUILD of an area with more records than the initial working table holds: the
// database is written in the test from the stored layout, the real program
// lists it.
#include <gtest/gtest.h>

#include <string>

#include "support/large_database.h"
#include "support/run_program.h"

namespace {

TEST(BuildLargeArea, EveryRecordOfAnAreaBeyondOneHundredThousandIsListed) {
  ScratchDir dir;
  RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " + ShellQuote(dir.path));
  const uint32_t count = 100002;
  dir.Write("files.dat", LargeDatabase(count));
  dir.Write("kestran2.cfg",
            "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
            "LogFile run.log\nVisual NONE\nArea big/*.* BIG\n"
            "FileList NONE list.txt list.txt ALL L\n"
            "CntArea L {%LFILE%ENTER}\n"
            "EndList L {total %SUMC&32&06%ENTER}\n");
  ProgramResult run = RunKestran(dir.path, {"BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string list = dir.Read("list.txt");
  const std::string last = "f100001\r\ntotal 100002\r\n";
  ASSERT_GE(list.size(), last.size());
  EXPECT_EQ(list.substr(list.size() - last.size()), last);
  EXPECT_EQ(list.size(), count * 9u + std::string("total 100002\r\n").size());
}

}  // namespace
