// BUILD through the real program: areas scanned from real directories, lists
// written from the templates, renamed or packed with a real zip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/tosser_record.h"

namespace {

// Two areas with files, one empty area; descriptions are fixed texts so no
// unpacker runs.
const char* kBaseConfig =
    "AreaInfo files.dat\n"
    "AreaTemp files.tmp\n"
    "TempPath tmp\n"
    "LengFile english.lng\n"
    "LogFile run.log\n"
    "Visual NONE\n"
    "Comment .TXT %1S\n"
    "Comment ELSE {Fixed text}\n"
    "Area one/*.* ONE FIRSTS\n"
    "Area two/*.* TWO\n"
    "Area empty/*.* EMPTY FIRSTS\n"
    "BegList A {List A%ENTER}\n"
    "BegArea A {[%AREA&32&00 %FCOL&32&01]%ENTER}\n"
    "CntArea A {%LFILE %SIZE&32&01 %COMM%ENTER}\n"
    "EndArea A {--%ENTER}\n"
    "EndList A {%FOR(AREA){%NUMB&32&01.%AREA&32&00 }total %SUMC&32&01%ENTER}\n"
    "CntArea B {%SFILE%ENTER}\n";

// Each test gets its own directory with three areas and judges the program from outside, by its
// exit code, its log and the lists it leaves.
class BuildRun : public ::testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
             ShellQuote(dir.path));
    dir.Write("one/alpha.txt", "Alpha text\n");
    // Sizes are listed in whole kilobytes rounded down: 2048 bytes show as 2, the 11 bytes of
    // alpha.txt as 0. The third name is long and has spaces, so its short form differs from it.
    dir.Write("one/beta.bin", std::string(2048, 'b'));
    dir.Write("two/Gamma Long Name.dat", "g");
    // An area without files needs its directory made explicitly, and tmp is the configured
    // TempPath.
    RunShell("mkdir -p " + ShellQuote(dir.File("empty")) + " " + ShellQuote(dir.File("tmp")));
  }

  ProgramResult Run(const std::string& extraConfig, const std::vector<std::string>& words) {
    // The configuration is rewritten by each call and stays in place, so a test can call
    // RunKestran directly afterwards and still use it.
    dir.Write("kestran2.cfg", std::string(kBaseConfig) + extraConfig);
    return RunKestran(dir.path, words);
  }
};

// List A for both filled areas. The text file is described by its own first line and the others by
// the ELSE rule; EMPTY has no block and no number, and the total is 2 + 1 files.
const char* kListA =
    "List A\r\n"
    "[ONE 2]\r\n"
    "alpha.txt 0 Alpha text\r\n"
    "beta.bin 2 Fixed text\r\n"
    "--\r\n"
    "[TWO 1]\r\n"
    "Gamma Long Name.dat 0 Fixed text\r\n"
    "--\r\n"
    "1.ONE 2.TWO total 3\r\n";

TEST_F(BuildRun, TwoFormatsListTheSameAreasInTheirOwnLayouts) {
  // The working name and the final name are the same here, so the list needs no rename.
  ProgramResult r = Run("FileList NONE a.txt a.txt ALL A\nFileList NONE b.txt b.txt ALL B\n",
                        {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("a.txt"), kListA);
  // Format B has only file lines; a name without an alias stands for itself.
  EXPECT_EQ(dir.Read("b.txt"), "alpha.txt\r\nbeta.bin\r\nGAMMAL~1.DAT\r\n");
}

TEST_F(BuildRun, FurtherNameSelectsExactlyTheAreasCarryingIt) {
  // The name is written "firsts" here and FIRSTS in the area lines, so the match ignores letter
  // case. Numbering counts listed areas only.
  ProgramResult r = Run("FileList NONE f.txt f.txt firsts A\n", {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // EMPTY carries the name too, but an area without files is never listed.
  EXPECT_EQ(dir.Read("f.txt"),
            "List A\r\n[ONE 2]\r\nalpha.txt 0 Alpha text\r\nbeta.bin 2 Fixed text\r\n--\r\n1.ONE total 2\r\n");
}

TEST_F(BuildRun, GroupNameOfTosserAreasSelectsThoseAreas) {
  // The record with an empty tag must be skipped without ending the read, or T_TWO behind it would
  // be lost. The directories are those of ONE and TWO, yet only the tosser's areas carry TOSSED.
  dir.Write("fareas.fix", TosserRecord("T_ONE", dir.File("one")) + TosserRecord("", "ignored") +
                              TosserRecord("T_TWO", dir.File("two")));
  ProgramResult r = Run("Tosser ALLFIX fareas.fix TOSSED\nFileList NONE t.txt t.txt TOSSED A\n",
                        {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("t.txt"),
            "List A\r\n[T_ONE 2]\r\nalpha.txt 0 Alpha text\r\nbeta.bin 2 Fixed text\r\n--\r\n"
            "[T_TWO 1]\r\nGamma Long Name.dat 0 Fixed text\r\n--\r\n1.T_ONE 2.T_TWO total 3\r\n");
}

// A node with a thousand file echoes: areas imported from the tosser file fill
// the area database's 1,000 beside the three Area lines and are all scanned and
// listed; those beyond it are named in the log, and SCAN and BUILD exit 2.
TEST_F(BuildRun, TosserAreasUpToTheDatabaseRoomAndNoSilentRest) {
  struct Case {
    int imported, exitCode;
    const char* leftOut;
  };
  for (Case c : {Case{997, 0, nullptr}, Case{1000, 2, "(3 in all)"}}) {
    std::string records;
    for (int i = 0; i < c.imported; i++) {
      records += TosserRecord("E" + std::to_string(i), dir.File("echo/" + std::to_string(i)));
      dir.Write("echo/" + std::to_string(i) + "/F" + std::to_string(i) + ".BIN", "x");
    }
    dir.Write("fareas.fix", records);
    ProgramResult r = Run("Tosser ALLFIX fareas.fix ECHOES\nFileList NONE e.txt e.txt ECHOES B\n",
                          {"COMPILE", "SCAN", "BUILD"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    std::string expected;
    for (int i = 0; i < 997; i++) expected += "F" + std::to_string(i) + ".BIN\r\n";
    EXPECT_EQ(dir.Read("e.txt"), expected) << c.imported;
    std::string log = dir.Read("run.log");
    if (c.leftOut == nullptr) {
      EXPECT_EQ(log.find("left out"), std::string::npos) << log;
      continue;
    }
    EXPECT_NE(log.find("Tosser fareas.fix: areas beyond the limit of 1000 areas were ignored (3 in all)"),
              std::string::npos) << log;
    for (const char* command : {"SCAN", "BUILD"})
      EXPECT_NE(log.find(std::string(command) + " left out the configured areas beyond the limits " + c.leftOut),
                std::string::npos) << command;
  }
}

// The areas of a Tosser line beyond the capacity of 100 Tosser lines are never
// scanned or listed: SCAN and BUILD count them and exit 2.
TEST_F(BuildRun, AreasOfTosserLinesBeyondTheCapacityAreLeftOut) {
  dir.Write("cut.fix", TosserRecord("C1", dir.File("one")) + TosserRecord("", "") + TosserRecord("C2", dir.File("two")));
  std::string config;
  for (int i = 0; i < 100; i++) config += "Tosser ALLFIX missing.fix\n";
  ProgramResult r = Run(config + "Tosser ALLFIX cut.fix\n", {"COMPILE", "SCAN", "BUILD"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  std::string log = dir.Read("run.log");
  for (const char* command : {"SCAN", "BUILD"})
    EXPECT_NE(log.find(std::string(command) + " left out the configured areas beyond the limits (2 in all)"),
              std::string::npos) << log;
}

// One list per area on a node with more than 100: the lists beyond the capacity
// are never written, so BUILD writes the others and then exits 2 with a line
// that counts them; SCAN, which writes no list, is not concerned.
TEST_F(BuildRun, FileListLinesBeyondTheCapacityMakeBuildFail) {
  for (int lists : {100, 102}) {
    std::string config;
    for (int i = 0; i < lists; i++) {
      std::string name = "l" + std::to_string(i) + ".txt";
      config += "FileList NONE " + name + " " + name + " TWO B\n";
    }
    ProgramResult r = Run(config, {"COMPILE", "SCAN", "BUILD"});
    std::string log = dir.Read("run.log");
    for (int i = 0; i < 100; i++) EXPECT_EQ(dir.Read("l" + std::to_string(i) + ".txt"), "GAMMAL~1.DAT\r\n");
    EXPECT_FALSE(dir.Exists("l100.txt"));
    EXPECT_EQ(log.find("SCAN left out"), std::string::npos) << log;
    if (lists == 100) {
      EXPECT_EQ(r.exitCode, 0) << r.output;
      EXPECT_EQ(log.find("left out"), std::string::npos) << log;
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(log.find("FileList from line 118: lines beyond the limit of 100 were ignored (2 in all)"),
              std::string::npos) << log;
    EXPECT_NE(log.find("BUILD left out the configured lists beyond the limits (2 in all): they were not written"),
              std::string::npos) << log;
  }
}

// COMPILE of a text with lines or words beyond the capacities writes
// kestran2.dat without them; the runs from that file cannot know what is
// missing, so COMPILE says how much it left out and exits 2.
TEST_F(BuildRun, CompileOfLinesAndWordsBeyondTheCapacitiesIsNoSuccess) {
  struct Case {
    int extraAreas;
    const char* pack;
    int exitCode;
    const char* leftOut;
  };
  // The fixture has three Area lines; a Pack line holds ten words after its key.
  for (Case c : {Case{97, "Pack P .?? zip -q %ARCHIVE %FILE\n", 0, nullptr},
                 Case{99, "", 2, "(2 in all)"},
                 Case{0, "Pack P .?? zip -q -9 -j -X -D -o %ARCHIVE %FILE\n", 2, "(1 in all)"}}) {
    std::string config = c.pack;
    for (int i = 0; i < c.extraAreas; i++) config += "Area x" + std::to_string(i) + "/*.* X" + std::to_string(i) + "\n";
    RunShell("rm -f " + ShellQuote(dir.File("kestran2.dat")));
    ProgramResult r = Run(config, {"COMPILE"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_TRUE(dir.Exists("kestran2.dat")) << c.extraAreas;
    std::string log = dir.Read("run.log");
    if (c.leftOut == nullptr) {
      EXPECT_EQ(log.find("left out"), std::string::npos) << log;
      continue;
    }
    EXPECT_NE(log.find(std::string("COMPILE left out the lines and words beyond the limits ") + c.leftOut +
                       ": the compiled configuration lacks them"),
              std::string::npos)
        << log;
  }
}

// A template or packer line beyond the capacity that a list uses leaves that
// list short of its header or unpacked: BUILD says so and exits 2; cut lines
// that no list uses change nothing.
TEST_F(BuildRun, UsedPackAndTemplateLinesBeyondTheCapacityMakeBuildFail) {
  std::string config;
  for (int i = 1; i < 100; i++) config += "BegList U" + std::to_string(i) + " {unused}\n";
  for (int i = 0; i < 100; i++) config += "Pack P" + std::to_string(i) + " .?? zip -q %ARCHIVE %FILE\n";
  config +=
      "BegList B {Head%ENTER}\n"
      "BegList UNUSED {unused}\n"
      "Pack ZIPPER .?? zip -q %ARCHIVE %FILE\n"
      "Pack UNUSED .?? zip -q %ARCHIVE %FILE\n"
      "FileList ZIPPER b.txt b.zip TWO B\n";
  ProgramResult r = Run(config, {"COMPILE", "SCAN", "BUILD"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(dir.Read("b.txt"), "GAMMAL~1.DAT\r\n");
  EXPECT_FALSE(dir.Exists("b.zip"));
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("BUILD left out the Pack and template lines beyond the limits that its lists use (2 in all)"),
            std::string::npos) << log;
  EXPECT_EQ(log.find("BUILD left out the configured lists"), std::string::npos) << log;
}

// A database whose last block ends before its records did: BUILD still
// writes the list from what it could read, says the database is damaged, and
// does not end as a success, so a cron run is told.
TEST_F(BuildRun, AListFromADamagedDatabaseIsNoSuccess) {
  ASSERT_EQ(Run("FileList NONE a.txt a.txt ALL A\n", {"COMPILE", "SCAN"}).exitCode, 0);
  RunShell("truncate -s -3 " + ShellQuote(dir.File("files.dat")));
  ProgramResult r = RunKestran(dir.path, {"BUILD"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  std::string list = dir.Read("a.txt");
  EXPECT_NE(list.find("alpha.txt 0 Alpha text\r\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("Gamma"), std::string::npos) << list;
  EXPECT_NE(dir.Read("run.log").find("The area database files.dat is damaged: reading stopped there"),
            std::string::npos)
      << dir.Read("run.log");
}

TEST_F(BuildRun, RenameRules) {
  dir.Write("final.txt", "old list");
  // The second list is selected by an area's own tag, TWO, rather than by a further name, and so
  // holds one file.
  ProgramResult r = Run(
      "FileList NONE work.tmp final.txt ALL A\n"
      "FileList NONE same.txt SAME.TXT TWO B\n",
      {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("final.txt"), kListA);  // the old final file is replaced
  EXPECT_FALSE(dir.Exists("work.tmp"));
  // Names equal but for letter case: the list stays where it was written.
  EXPECT_EQ(dir.Read("same.txt"), "GAMMAL~1.DAT\r\n");
  EXPECT_FALSE(dir.Exists("SAME.TXT"));
}

TEST_F(BuildRun, AFinalNameThatCannotBeTakenKeepsTheListAndSaysSo) {
  ProgramResult r = Run("FileList NONE work.txt nodir/final.txt ALL A\n", {"COMPILE", "SCAN", "BUILD"});
  // Exit code 2 reports work left undone, even though the list itself was written completely.
  ASSERT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(dir.Read("work.txt"), kListA);
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("nodir/final.txt was not made: the list is kept as work.txt"), std::string::npos) << log;
}

// A rename across file systems fails; the old final list must survive it.
TEST_F(BuildRun, AFailedRenameLeavesTheOldFinalList) {
  struct stat shm {}, here {};
  // The test needs two different devices, because rename fails between them; with a single one it
  // would succeed and prove nothing.
  if (stat("/dev/shm", &shm) != 0 || stat(dir.path.c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  // The process id keeps simultaneous runs apart. The file lies outside the scratch directory, so
  // the test unlinks it itself.
  std::string work = "/dev/shm/kestran-build-test-" + std::to_string(getpid()) + ".txt";
  dir.Write("final.txt", "the old list");
  ProgramResult r = Run("FileList NONE " + work + " final.txt ALL A\n", {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 2) << r.output;
  // Deleting the old list before trying the rename would lose it here.
  EXPECT_EQ(dir.Read("final.txt"), "the old list");
  EXPECT_EQ(ReadFileBytes(work), kListA);
  unlink(work.c_str());
}

TEST_F(BuildRun, ZipPacksTheListAndRemovesIt) {
  // -j stores the file without its directory, so the member can be fetched below as plain
  // list.txt.
  ProgramResult r = Run("Pack ZIP .Z?? zip -j -q %ARCHIVE %FILE\nFileList ZIP list.txt list.zip ALL A\n",
                        {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(dir.Exists("list.txt"));
  ASSERT_TRUE(dir.Exists("list.zip"));
  RunShell("cd " + ShellQuote(dir.path) + " && unzip -p list.zip list.txt > unpacked.txt");
  EXPECT_EQ(dir.Read("unpacked.txt"), kListA);
}

TEST_F(BuildRun, FailingPackerKeepsTheList) {
  // Two kinds of failure: "false" starts and returns a nonzero status, while the other program
  // cannot be started at all. Either way the list is the only copy and must stay, and the first
  // failure must not stop the second FileList.
  ProgramResult r = Run(
      "Pack BAD ? false %ARCHIVE %FILE\n"
      "Pack GONE ? no-such-packer-program %ARCHIVE %FILE\n"
      "FileList BAD bad.txt bad.zip ALL A\n"
      "FileList GONE gone.txt gone.zip ALL A\n",
      {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(dir.Read("bad.txt"), kListA);
  EXPECT_EQ(dir.Read("gone.txt"), kListA);
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("bad.zip was not made: the list is kept as bad.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("gone.zip was not made: the list is kept as gone.txt"), std::string::npos) << log;
}

TEST_F(BuildRun, ListThatCannotBeCreatedIsReportedAndTheNextIsBuilt) {
  ProgramResult r = Run("FileList NONE nodir/x.txt nodir/x.txt ALL A\nFileList NONE ok.txt ok.txt ALL A\n",
                        {"COMPILE", "SCAN", "BUILD"});
  // One list that fails makes the whole run end with 2, although the next one is built in full.
  ASSERT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(dir.Read("ok.txt"), kListA);
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("The list file nodir/x.txt could not be created"), std::string::npos) << log;
  EXPECT_NE(log.find("BUILD did not do all its work: the lines above say why"), std::string::npos) << log;
  // Visual NONE shows nothing, so the failure is told on stderr for cron's mail.
  EXPECT_NE(r.output.find("kestran2: BUILD did not do all its work; the log says why\n"), std::string::npos)
      << r.output;
}

TEST_F(BuildRun, WithoutDatabaseOnlyListHeadersAndFooters) {
  // Without SCAN there is no database, which counts as no areas and not as an error. The loop over
  // areas in EndList then prints nothing and the sum is 0.
  ProgramResult r = Run("FileList NONE a.txt a.txt ALL A\n", {"COMPILE", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("a.txt"), "List A\r\ntotal 0\r\n");
}

TEST_F(BuildRun, SecondBuildFromTheStoredDatabaseIsIdentical) {
  ASSERT_EQ(Run("FileList NONE a.txt a.txt ALL A\n", {"COMPILE", "SCAN", "BUILD"}).exitCode, 0);
  std::string first = dir.Read("a.txt");
  // The area file changes on disk, but BUILD reads only the database.
  dir.Write("one/zeta.txt", "Zeta\n");
  // A separate process that neither compiles nor scans: had it looked at the directory again,
  // zeta.txt would appear in the list.
  ASSERT_EQ(RunKestran(dir.path, {"BUILD"}).exitCode, 0);
  EXPECT_EQ(dir.Read("a.txt"), first);
}

// Where the reserved words of each record of the database bytes lie.
std::vector<size_t> ReservedWordOffsets(const std::string& bytes) {
  std::vector<size_t> offsets;
  for (const StoredArea& area : ParseDatabase(bytes).areas) {
    size_t at = area.blockOffset;
    for (const StoredFile& file : area.files) {
      offsets.push_back(at + 4);
      at += 16 + file.longName.size() + file.shortName.size() + file.description.size();
    }
  }
  return offsets;
}

// Records whose reserved words are not those SCAN makes (a database written
// elsewhere, or edited), a file of 5 GiB among them, come out of an unchanged
// SCAN byte for byte as they were read, BUILD lists them as before, and a
// SCAN that adds a file keeps them as they are.
TEST_F(BuildRun, ReservedWordsOfTheirOwnAreWrittenBackAsRead) {
  dir.Write("one/huge.iso", "");
  ASSERT_EQ(truncate(dir.File("one/huge.iso").c_str(), 5LL << 30), 0);  // sparse
  ASSERT_EQ(Run("FileList NONE a.txt a.txt ALL A\n", {"COMPILE", "SCAN", "BUILD"}).exitCode, 0);
  const std::string list = dir.Read("a.txt");
  std::string database = dir.Read("files.dat");
  std::vector<size_t> offsets = ReservedWordOffsets(database);
  ASSERT_EQ(offsets.size(), 4u);  // alpha.txt, beta.bin, huge.iso; Gamma Long Name.dat
  // Both words of their own, then SCAN's time word with a date word of its own.
  database.replace(offsets[0], 4, std::string(4, '\0'));
  database.replace(offsets[1], 4, std::string(4, '\xFF'));
  database.replace(offsets[2] + 2, 2, "\x34\x12");
  dir.Write("files.dat", database);

  ASSERT_EQ(RunKestran(dir.path, {"SCAN"}).exitCode, 0);
  EXPECT_EQ(dir.Read("files.dat"), database);
  ASSERT_EQ(RunKestran(dir.path, {"BUILD"}).exitCode, 0);
  EXPECT_EQ(dir.Read("a.txt"), list);
  EXPECT_EQ(dir.Read("files.dat"), database);

  dir.Write("one/delta.txt", "Delta\n");
  ASSERT_EQ(RunKestran(dir.path, {"SCAN"}).exitCode, 0);
  StoredDatabase db = ParseDatabase(dir.Read("files.dat"));
  ASSERT_TRUE(db.whole);
  ASSERT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"alpha.txt", "beta.bin", "delta.txt", "huge.iso"}));
  StoredDatabase before = ParseDatabase(database);
  for (size_t from : {0, 1, 2}) {
    const StoredFile& kept = db.areas[0].files[from == 2 ? 3 : from];
    EXPECT_EQ(kept.reservedTime, before.areas[0].files[from].reservedTime) << kept.longName;
    EXPECT_EQ(kept.reservedDate, before.areas[0].files[from].reservedDate) << kept.longName;
  }
  const StoredFile& added = db.areas[0].files[2];
  EXPECT_EQ(added.reservedTime, (added.fileDate & 31) * 2048);
  EXPECT_EQ(added.reservedDate, 0x8800);
  EXPECT_EQ(db.areas[1].files[0].reservedDate, 0x8800);
}

}  // namespace
