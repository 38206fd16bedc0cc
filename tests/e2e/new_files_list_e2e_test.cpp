// New-files lists through the real binary: file dates set with touch -d, SCAN
// and BUILD in one run, lists whose selector ends in "@N".
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

// The "@7" list comes before the plain ALL list on purpose, so a day limit that outlived its own
// list would show up in all.txt. In the N templates "&48&02" pads with the character 0 to width
// two, which is why a count of 2 is expected as "02".
const char* kConfig =
    "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
    "LogFile run.log\nVisual NONE\nComment ELSE {Fixed}\n"
    "Area one/*.* ONE\nArea two/*.* TWO SOFT\nArea three/*.* THREE SOFT\n"
    "FileList NONE week.new week.txt ALL@7 N\n"
    "FileList NONE all.new all.txt ALL N\n"
    "FileList NONE month.new month.txt ALL@30 N\n"
    "FileList NONE soft.new soft.txt SOFT@30 N\n"
    "FileList NONE none.new none.txt THREE@30 N\n"
    "BegArea N {[%NUMB&48&02 %AREA&32&00 %FCOL&48&02 %SIZE&48&02]%ENTER}\n"
    "CntArea N {%NUMB&48&02 %LFILE%ENTER}\n"
    "EndList N {%FOR(AREA){%AREA&32&00=%FCOL&48&02/%SIZE&48&02 }sum %SUMC&48&02 %SUMS&48&02%ENTER}\n";

TEST(NewFilesListE2e, OnlyFilesOfTheLastDaysAreListedAndCounted) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write("kestran2.cfg", kConfig);
  struct Made {
    const char* name;
    size_t size;
    // Handed to touch -d as it stands. "1 day" without "ago" lies in the future.
    const char* age;
  } files[] = {
      {"one/a.bin", 2048, "2 days ago"},  {"one/b.bin", 4096, "10 days ago"},
      {"one/c.bin", 5120, "40 days ago"}, {"one/later.bin", 1024, "1 day"},  // dated ahead: new
      {"two/d.bin", 3072, "20 days ago"}, {"three/e.bin", 1024, "100 days ago"},
  };
  for (const Made& file : files) {
    dir.Write(file.name, std::string(file.size, 'x'));
    // The date is set after the write, since writing the file would reset it.
    ASSERT_EQ(RunShell("touch -d " + ShellQuote(file.age) + " " + ShellQuote(dir.File(file.name))), 0);
  }
  ProgramResult run = RunKestran(dir.path, {"SCAN", "BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // Sizes are counted in units of 1024 bytes: a.bin 2048 + later.bin 1024 = 3072, shown as 03.
  // Areas without a new file are missing from the closing line too.
  EXPECT_EQ(dir.Read("week.txt"),
            "[01 ONE 02 03]\r\n01 a.bin\r\n02 later.bin\r\n"
            "ONE=02/03 sum 02 03\r\n");
  EXPECT_EQ(dir.Read("all.txt"),
            "[01 ONE 04 12]\r\n01 a.bin\r\n02 b.bin\r\n03 c.bin\r\n04 later.bin\r\n"
            "[02 TWO 01 03]\r\n01 d.bin\r\n[03 THREE 01 01]\r\n01 e.bin\r\n"
            "ONE=04/12 TWO=01/03 THREE=01/01 sum 06 16\r\n")
      << "a list without @ after a new-files list sees every file and the stored numbers";
  // The limit of 30 days drops c.bin (40 days) and e.bin (100 days). ONE is 2 + 4 + 1 = 7, TWO
  // adds 3, so the sum is 4 files and 10.
  EXPECT_EQ(dir.Read("month.txt"),
            "[01 ONE 03 07]\r\n01 a.bin\r\n02 b.bin\r\n03 later.bin\r\n[02 TWO 01 03]\r\n01 d.bin\r\n"
            "ONE=03/07 TWO=01/03 sum 04 10\r\n");
  // SOFT picks TWO and THREE, but THREE has nothing new. TWO is numbered 01 here, so the number
  // counts areas within the list.
  EXPECT_EQ(dir.Read("soft.txt"), "[01 TWO 01 03]\r\n01 d.bin\r\nTWO=01/03 sum 01 03\r\n");
  EXPECT_EQ(dir.Read("none.txt"), "sum 00 00\r\n") << "no area has a new file";
}

}  // namespace
