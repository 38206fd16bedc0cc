// COMPILE through the real program: messages 22 to 26 in the log, kestran2.dat
// written, refused or left alone, and the commands after it using the result.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>
#include <string>

#include "support/console_visual.h"
#include "config/config.h"
#include "config/config_files.h"
#include "support/run_program.h"

namespace {

// Each test lays out a scratch directory with some mix of kestran2.cfg and kestran2.dat, runs the
// program there with COMPILE, and then checks the exit code, run.log and the bytes of
// kestran2.dat. The expected bytes come from BinaryOf, which runs the parser and the binary writer
// in the test process. These four lines start every configuration here, so the line numbers
// expected in messages count from them.
const char kBase[] = "LengFile english.lng\nLogFile run.log\nVisual NONE\nArea /files/*.* FILES\n";

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // kBase names english.lng, so every run needs a copy beside its configuration. ReadHostFile
    // returns an empty string when the file cannot be opened, which the next assertion turns into
    // a failure before any test body runs.
    std::string language = ReadHostFile(std::string(KESTRAN_DATA_DIR) + "/english.lng");
    ASSERT_FALSE(language.empty());
    dir.Write("english.lng", language);
  }
  void TearDown() override { ResetConfig(); }
  static std::string ReadHostFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
      char chunk[4096];
      size_t got;
      while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
      fclose(f);
    }
    return bytes;
  }
  // kestran2.dat as the program writes it for text, made in this process.
  std::string BinaryOf(const std::string& text) {
    // A directory of its own keeps in.cfg and out.dat out of the one the program runs in.
    ScratchDir scratch;
    scratch.Write("in.cfg", text);
    // Parsing kBase applies its Visual NONE line to this process, so the mode is remembered here
    // and put back once the file is written.
    int mode = Config.visualMode;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_NE(ParseTextConfig(scratch.File("in.cfg").c_str()), -1);
    EXPECT_NE(WriteBinaryConfig(scratch.File("out.dat").c_str()), -1);
    ResetConfig();
    UseVisual(mode);
    return scratch.Read("out.dat");
  }
  ScratchDir dir;
};

TEST_F(CompileTest, WithoutTheTextFileShows22And24AndKeepsTheBinaryFile) {
  // With no text file present, kestran2.dat is the only configuration the program has to start
  // from, and COMPILE must leave it byte for byte as it was.
  std::string binary = BinaryOf(std::string(kBase) + "AreaInfo old.dat\n");
  dir.Write("kestran2.dat", binary);
  ProgramResult run = RunKestran(dir.path, {"COMPILE"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("Reading kestran2.cfg\r\n"
                     "kestran2.cfg cannot be read: the configuration is unchanged\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Writing"), std::string::npos) << log;
  EXPECT_EQ(dir.Read("kestran2.dat"), binary);
}

TEST_F(CompileTest, WritesTheBinaryFileOfTheTextFile) {
  std::string text = std::string(kBase) + "AreaInfo new.dat\nParam SCAN\nBegList f {a\n b}\n";
  // The old binary differs in AreaInfo, so leaving it in place could not satisfy the comparison
  // below. It is written before the text: a differing kestran2.dat that is newer than kestran2.cfg
  // would be refused instead of replaced.
  dir.Write("kestran2.dat", BinaryOf(std::string(kBase) + "AreaInfo old.dat\n"));
  dir.Write("kestran2.cfg", text);
  ProgramResult run = RunKestran(dir.path, {"COMPILE"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(dir.Read("run.log").find("Reading kestran2.cfg\r\nkestran2.cfg read\r\n"
                                     "Writing kestran2.dat\r\nkestran2.dat written\r\n"),
            std::string::npos)
      << dir.Read("run.log");
  EXPECT_EQ(dir.Read("kestran2.dat"), BinaryOf(text));
  EXPECT_FALSE(dir.Exists("kestran2.dat.new"));
}

TEST_F(CompileTest, RefusesATextTooLongAndSaysWhichKey) {
  std::string binary = BinaryOf(kBase);
  dir.Write("kestran2.dat", binary);
  // The long word gets through reading; it is refused only at the writing step, which is why the
  // log shows "Writing kestran2.dat" first. The earlier file must survive that late failure.
  dir.Write("kestran2.cfg", std::string(kBase) + "CntArea f {" + std::string(70000, 'x') + "}\n");
  ProgramResult run = RunKestran(dir.path, {"COMPILE"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("Writing kestran2.dat\r\nCntArea: the text is too long for kestran2.dat\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("kestran2.dat written"), std::string::npos) << log;
  EXPECT_EQ(dir.Read("kestran2.dat"), binary);
}

TEST_F(CompileTest, LogsWhatTheTextFileLostToTheCapacities) {
  dir.Write("kestran2.dat", BinaryOf(kBase));
  dir.Write("kestran2.cfg", std::string(kBase) + "CutComm --\nCutComm -- extra\n");
  ProgramResult run = RunKestran(dir.path, {"COMPILE"});
  // kestran2.dat is written without the lost word, and COMPILE says so.
  EXPECT_EQ(run.exitCode, 2) << run.output;
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("Reading kestran2.cfg\r\n"
                     "CutComm from line 6: words beyond the 1 a line holds were "
                     "ignored (1 in all): extra\r\nkestran2.cfg read\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("kestran2.dat written\r\nCOMPILE left out the lines and words beyond the limits (1 in all)"),
            std::string::npos)
      << log;
}

// COMPILE SCAN: the scan runs on the configuration just compiled, so its
// database is the new AreaInfo, not the one of the old kestran2.dat.
TEST_F(CompileTest, CommandsAfterItUseTheCompiledConfiguration) {
  dir.Write("kestran2.dat", BinaryOf(std::string(kBase) + "AreaInfo old.dat\nAreaTemp old.tmp\n"
                                     "TempPath tmp\nArea area/*.* A\n"));
  dir.Write("kestran2.cfg", std::string(kBase) + "AreaInfo new.dat\nAreaTemp new.tmp\n"
                            "TempPath tmp\nArea area/*.* A\nComment ELSE {no description}\n");
  dir.Write("area/readme.txt", "Hello.\n");
  ProgramResult run = RunKestran(dir.path, {"COMPILE", "SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(dir.Exists("new.dat")) << dir.Read("run.log");
  EXPECT_FALSE(dir.Exists("old.dat"));
}

// A kestran2.dat saved after the text and saying something else (by a program
// that did not write the text) is kept: COMPILE refuses, exit 2, and SCAN after
// it runs on the saved configuration. One that says the same is compiled over.
TEST_F(CompileTest, NeverCompilesOverANewerSaveThatDiffers) {
  struct Case {
    const char* name;
    const char* savedAreaInfo;
    int exitCode;
    const char* databaseMade;
  };
  const Case cases[] = {{"the save differs", "saved.dat", 2, "saved.dat"},
                        {"the save says the same", "text.dat", 0, "text.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh directory, so a database made by the first cannot satisfy the check
    // of the second.
    ScratchDir node;
    node.Write("english.lng", dir.Read("english.lng"));
    node.Write("area/readme.txt", "Hello.\n");
    std::string common = std::string(kBase) + "AreaTemp new.tmp\nTempPath tmp\nArea area/*.* A\n";
    node.Write("kestran2.cfg", common + "AreaInfo text.dat\n");
    std::string saved = BinaryOf(common + "AreaInfo " + c.savedAreaInfo + "\n");
    node.Write("kestran2.dat", saved);
    // The two entries are the access and modification times. Setting both far in the past, after
    // the text is written, makes kestran2.dat clearly newer whatever the resolution of the file
    // system's clock.
    struct timeval older[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(node.File("kestran2.cfg").c_str(), older), 0);
    ProgramResult run = RunKestran(node.path, {"COMPILE", "SCAN"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    std::string log = node.Read("run.log");
    // Comparing the search result with this flag checks both directions: the message must appear
    // in the refused case and must be absent in the other.
    bool refused = c.exitCode == 2;
    EXPECT_EQ(log.find("kestran2.dat is newer than kestran2.cfg and says something else: COMPILE keeps it. "
                       "To keep it, save any dialog in kestran2 GRAPH (that writes kestran2.cfg too); to use "
                       "kestran2.cfg, remove kestran2.dat and run COMPILE\r\n") != std::string::npos,
              refused)
        << log;
    if (refused) {
      EXPECT_EQ(node.Read("kestran2.dat"), saved);
    }
    EXPECT_TRUE(node.Exists(c.databaseMade)) << log;
  }
}

}  // namespace
