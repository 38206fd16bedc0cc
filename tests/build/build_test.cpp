// BUILD in-process, for what needs the scripted keyboard: Esc during the lines
// of the second list.
#include "build/build.h"

#include "scan/scan_sandbox.h"
#include "support/scripted_keyboard.h"

namespace {

class BuildEscapeTest : public ScanSandbox {
 protected:
  // The last field of each list selects its template lines: HEAD gives the first and third lists a
  // header, while FILES gives the second one file lines and an area end but no header.
  void SetUp() override {
    ScanSandbox::SetUp();
    AddArea({"area/*.*", "MAIN"});
    AddComment("ELSE", "x");
    MakeFile("area/one.txt", "1");
    MakeFile("area/two.txt", "2");
    Scan();
    // The first list has no file lines, so only the second one looks at Esc.
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "first.txt", "first.txt", "ALL", "HEAD"});
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "second.txt", "second.txt", "ALL", "FILES"});
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "third.txt", "third.txt", "ALL", "HEAD"});
    Config.begLists.lines[Config.begLists.count++] = Line({"HEAD", "head%ENTER"});
    Config.cntAreas.lines[Config.cntAreas.count++] = Line({"FILES", "%LFILE%ENTER"});
    Config.endAreas.lines[Config.endAreas.count++] = Line({"FILES", "end of area%ENTER"});
    LangTable[17] = const_cast<char*>("BUILD STOPPED %1S");
    LangTable[19] = const_cast<char*>("Stop building? (Y/N)");
  }
  void PressEscapeThen(uint8_t answer) {
    // The keys are scripted before the build starts, because BuildLists returns only when it is
    // over.
    keyboard.EscapeThen(answer);
    BuildLists();
  }
  ScriptedKeyboard keyboard;
};

// The first list was finished before the question, so it stays; the second is removed half-written
// and the third is never begun. The log line shows %1S replaced by the name of the interrupted
// list.
TEST_F(BuildEscapeTest, YesDeletesTheUnfinishedListAndBuildsNoFurther) {
  PressEscapeThen(kScanY);
  EXPECT_EQ(dir.Read("first.txt"), "head\r\n");
  EXPECT_FALSE(dir.Exists("second.txt"));
  EXPECT_FALSE(dir.Exists("third.txt"));
  EXPECT_NE(Log().find("BUILD STOPPED second.txt"), std::string::npos);
  EXPECT_EQ(abortRequested, 0);
}

// The second list must hold both files and its area end, so the answered question costs no line of
// output.
TEST_F(BuildEscapeTest, NoGoesOnWithEveryList) {
  PressEscapeThen(kScanN);
  EXPECT_EQ(dir.Read("second.txt"), "one.txt\r\ntwo.txt\r\nend of area\r\n");
  EXPECT_EQ(dir.Read("third.txt"), "head\r\n");
}

}  // namespace
