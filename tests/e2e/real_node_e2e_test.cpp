// A node as a sysop sets it up from the manual: big files in narrow fields,
// configuration mistakes that must not replace good lists, the command line
// and what a run without a screen writes, all through the real binary.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const char* kNodeHead =
    "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
    "LogFile run.log\nVisual NONE\nComment ELSE {Fixed}\n";
const char* kNodeLists =
    "FileList NONE list.new list.txt ALL L\n"
    "BegArea L {%AREA&32&00 %FCOL&32&01 %SIZE&32&05%ENTER}\n"
    "CntArea L {%LFILE&32&08 %SIZE&32&05%ENTER}\n"
    "EndList L {total %SUMS&32&05 KB in %SUMC&32&01%ENTER}\n";

struct Node {
  ScratchDir dir;
  Node() { dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng")); }
  void Configure(const std::string& areas) { dir.Write("kestran2.cfg", kNodeHead + areas + kNodeLists); }
  ProgramResult Run(const std::vector<std::string>& words) { return RunKestran(dir.path, words); }
  std::string Log() { return dir.Read("run.log"); }
  // A file of size bytes that takes no disk space.
  void Sparse(const std::string& name, unsigned long long size) {
    dir.Write(name, "");
    fs::resize_file(dir.File(name), size);
  }
};

TEST(RealNodeE2e, SizesAndTotalsWiderThanTheirFieldAreWrittenWhole) {
  Node node;
  node.Configure("Area big/*.* BIG\n");
  node.Sparse("big/movie.avi", 150000000ull);
  node.dir.Write("big/small.txt", std::string(3000, 's'));
  ProgramResult run = node.Run({"SCAN", "BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(node.dir.Read("list.txt"),
            "BIG 2 146487\r\n"
            "movie.av 146484\r\n"
            "small.tx     2\r\n"
            "total 146487 KB in 2\r\n");
}

// A 5 GiB file: its true size in the list and the totals; the database keeps
// its byte layout (4294967295 in the record, the 32-bit total held there).
// Without the file beside the database the lists fall back to the stored size,
// and the next SCAN brings the true size back.
TEST(RealNodeE2e, FilesOfFourGibibytesAndMoreKeepTheirSize) {
  Node node;
  node.Configure("Area big/*.* BIG\n");
  node.Sparse("big/disk.img", 5ull << 30);
  node.Sparse("big/movie.avi", 150000000ull);
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  const std::string whole =
      "BIG 2 5389364\r\n"
      "disk.img 5242880\r\n"
      "movie.av 146484\r\n"
      "total 5389364 KB in 2\r\n";
  EXPECT_EQ(node.dir.Read("list.txt"), whole);
  StoredDatabase db = ParseDatabase(node.dir.Read("files.dat"));
  ASSERT_TRUE(db.whole);
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(db.areas[0].totalSize, 0xFFFFFFFFu);
  ASSERT_EQ(db.areas[0].files.size(), 2u);
  EXPECT_EQ(db.areas[0].files[0].size, 0xFFFFFFFFu);
  EXPECT_EQ(db.areas[0].files[1].size, 150000000u);

  fs::remove(node.dir.File("files.dat.extra"));
  ASSERT_EQ(node.Run({"BUILD"}).exitCode, 0);
  EXPECT_EQ(node.dir.Read("list.txt"),
            "BIG 2 4340788\r\n"
            "disk.img 4194303\r\n"
            "movie.av 146484\r\n"
            "total 4340788 KB in 2\r\n");
  // A stale file (another database) is not used either.
  node.dir.Write("files.dat.extra", "KXE1 not this one");
  ASSERT_EQ(node.Run({"BUILD"}).exitCode, 0);
  EXPECT_NE(node.dir.Read("list.txt").find("disk.img 4194303"), std::string::npos);
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  EXPECT_EQ(node.dir.Read("list.txt"), whole);
}

// A big file that grows is a changed file as a small one is: the stored size
// of 4294967295 stands for both sizes, the file beside the database tells them
// apart. An unchanged one is not told again.
TEST(RealNodeE2e, AFileOfFourGibibytesAndMoreThatChangesSizeIsDescribedAnew) {
  Node node;
  node.Configure("Area big/*.* BIG\n");
  node.Sparse("big/disk.img", 5ull << 30);
  ASSERT_EQ(node.Run({"SCAN"}).exitCode, 0);
  node.Sparse("big/disk.img", 6ull << 30);
  fs::remove(node.dir.File("run.log"));
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  EXPECT_EQ(Count(node.Log(), "BIG: changed file disk.img\r\n"), 1) << node.Log();
  EXPECT_EQ(node.dir.Read("list.txt"), "BIG 1 6291456\r\ndisk.img 6291456\r\ntotal 6291456 KB in 1\r\n");
  fs::remove(node.dir.File("run.log"));
  ASSERT_EQ(node.Run({"SCAN"}).exitCode, 0);
  EXPECT_EQ(Count(node.Log(), "disk.img"), 0) << node.Log();
}

// New-files lists go by the day SCAN first saw a file: one that arrives dated
// a month back is new; those of the area's first SCAN count by their dates.
TEST(RealNodeE2e, NewFilesListsGoByArrival) {
  Node node;
  node.Configure("Area one/*.* ONE\nFileList NONE new.tmp new.txt ALL@7 N\nCntArea N {%LFILE%ENTER}\n");
  node.dir.Write("one/old.txt", "o");
  node.dir.Write("one/recent.txt", "r");
  ASSERT_EQ(RunShell("touch -d '100 days ago' " + ShellQuote(node.dir.File("one/old.txt"))), 0);
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  EXPECT_EQ(node.dir.Read("new.txt"), "recent.txt\r\n");
  node.dir.Write("one/echoed.zip", "e");
  ASSERT_EQ(RunShell("touch -d '30 days ago' " + ShellQuote(node.dir.File("one/echoed.zip"))), 0);
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  EXPECT_EQ(node.dir.Read("new.txt"), "echoed.zip\r\nrecent.txt\r\n");
  // Without the file beside the database, the file dates decide again.
  fs::remove(node.dir.File("files.dat.extra"));
  ASSERT_EQ(node.Run({"BUILD"}).exitCode, 0);
  EXPECT_EQ(node.dir.Read("new.txt"), "recent.txt\r\n");
}

// A good node, then a mistake in kestran2.cfg: COMPILE keeps kestran2.dat, the
// SCAN and BUILD after it run on it, the lists stay byte for byte, exit 2.
TEST(RealNodeE2e, AConfigurationMistakeNeverReplacesGoodLists) {
  struct Case {
    const char* mistake;
    const char* notice;
  } cases[] = {
      {"Area two/*.* TWO {\n", "kestran2.cfg, line 9: this { is never closed"},
      {"\tArea two/*.* TWO\n", "kestran2.cfg, line 9: the line starts with a blank or a tab"},
      {"Area {} TWO\n", "kestran2.cfg, line 9: the Area line names no directory"},
      {" FileList NONE x.txt x.txt ALL L\n", "kestran2.cfg, line 9: the line starts with a blank or a tab"},
  };
  for (const Case& c : cases) {
    Node node;
    node.dir.Write("one/a.txt", "a");
    node.Configure("Area one/*.* ONE\n");
    ASSERT_EQ(node.Run({"COMPILE", "SCAN", "BUILD"}).exitCode, 0);
    std::string dat = node.dir.Read("kestran2.dat"), list = node.dir.Read("list.txt");
    node.dir.Write("one/b.txt", "b");
    node.Configure(std::string("Area one/*.* ONE\n") + c.mistake);
    ProgramResult run = node.Run({"COMPILE", "SCAN", "BUILD"});
    EXPECT_EQ(run.exitCode, 2) << c.mistake << run.output;
    EXPECT_EQ(Count(node.Log(), c.notice), 1) << node.Log();
    EXPECT_NE(node.Log().find("kestran2.cfg has the mistakes above: it is not compiled and kestran2.dat is kept"),
              std::string::npos)
        << node.Log();
    EXPECT_EQ(node.dir.Read("kestran2.dat"), dat) << c.mistake;
    // The old kestran2.dat ran: the new file is listed as the good lines say.
    EXPECT_EQ(Count(node.dir.Read("list.txt"), "b.txt"), 1) << c.mistake << node.dir.Read("list.txt");
    EXPECT_EQ(Count(node.dir.Read("list.txt"), "Fixed"), 0) << c.mistake;

    // With kestran2.cfg alone, SCAN and BUILD do not run at all.
    fs::remove(node.dir.File("kestran2.dat"));
    ProgramResult alone = node.Run({"SCAN", "BUILD"});
    EXPECT_EQ(alone.exitCode, 2) << c.mistake << alone.output;
    EXPECT_EQ(Count(node.Log(), "SCAN does not run: the configuration read from kestran2.cfg has the mistakes above"),
              1)
        << node.Log();
    EXPECT_EQ(Count(node.Log(), "BUILD does not run"), 1) << node.Log();
    EXPECT_NE(node.dir.Read("list.txt"), "") << c.mistake;
  }
}

// A path with an unquoted blank, or a tag that is a path: a notice says how to
// quote, and the quoted line scans the directory.
TEST(RealNodeE2e, AnAreaLineThatLooksLikeASplitPathIsNamed) {
  Node node;
  node.dir.Write("Old Music/song.mp3", "x");
  node.Configure("Area Old Music/*.* MUSIC\n");
  ProgramResult run = node.Run({"COMPILE"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(node.Log().find("kestran2.cfg, line 8: the area tag Music/*.* looks like part of a path: "
                            "write a path with blanks in braces, as in Area {/srv/Old Music/*.*} MUSIC"),
            std::string::npos)
      << node.Log();
  node.Configure("Area {Old Music/*.*} MUSIC\n");
  ASSERT_EQ(node.Run({"COMPILE", "SCAN", "BUILD"}).exitCode, 0);
  EXPECT_EQ(Count(node.Log(), "looks like part of a path"), 1) << node.Log();
  EXPECT_EQ(Count(node.dir.Read("list.txt"), "song.mp3"), 1) << node.dir.Read("list.txt");
}

// The log of a run that starts with COMPILE does not ask for COMPILE; the
// language notice is for COMPILE and LNG only; every run starts with its line.
TEST(RealNodeE2e, TheLogSaysWhatEachRunIsAbout) {
  Node node;
  node.dir.Write("one/a.txt", "a");
  node.Configure("Area one/*.* ONE\n");
  std::string shortLanguage;  // the 27 entries of the format, no more
  for (int i = 0; i < 27; ++i) {
    std::string e = "ENTRY" + std::to_string(i) + "%ENTER";
    shortLanguage += static_cast<char>(e.size()) + e;
  }
  ASSERT_EQ(node.Run({"COMPILE"}).exitCode, 0);
  // An edit after the last COMPILE.
  fs::path dat = node.dir.File("kestran2.dat");
  fs::last_write_time(dat, fs::last_write_time(node.dir.File("kestran2.cfg")) - std::chrono::seconds(10));
  node.dir.Write("english.lng", shortLanguage);
  fs::remove(node.dir.File("run.log"));
  ASSERT_EQ(node.Run({"COMPILE", "SCAN"}).exitCode, 0);
  ASSERT_EQ(node.Run({"SCAN", "BUILD"}).exitCode, 0);
  std::string log = node.Log();
  EXPECT_EQ(Count(log, "newer than"), 0) << log;
  EXPECT_EQ(Count(log, "lacks the entries"), 1) << log;
  std::smatch m;
  std::regex runLines(
      "^KESTRAN 2\\.0 +File lists for your BBS\r\n[^\r\n]+\r\nCompiled on [^\r\n]+\r\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d COMPILE SCAN\r\n"
      "The language file english.lng lacks the entries 27-");
  EXPECT_TRUE(std::regex_search(log, m, runLines)) << log;
  EXPECT_TRUE(std::regex_search(log, m, std::regex("\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d SCAN BUILD\r\n")))
      << log;
  // A crontab typo: the usage, nothing run, exit 1, and with Visual NONE a
  // line for cron's mail.
  ProgramResult typo = node.Run({"SCAN", "FOO"});
  EXPECT_EQ(typo.exitCode, 1);
  EXPECT_NE(typo.output.find("kestran2: a word is no command"), std::string::npos) << typo.output;
}

// Without a screen (cron), stdout lines are whole and Esc is not offered.
TEST(RealNodeE2e, CronGetsWholeLinesAndNoEscNotice) {
  Node node;
  std::string longName(110, 'n');
  node.dir.Write("one/" + longName + ".txt", "a");
  node.Configure("Area one/*.* ONE\n");
  std::string cfg = node.dir.Read("kestran2.cfg");
  node.dir.Write("kestran2.cfg", std::regex_replace(cfg, std::regex("Visual NONE"), "Visual TEXT"));
  ProgramResult run = node.Run({"SCAN"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nONE: new file " + longName + ".txt\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Press Esc"), std::string::npos) << run.output;
}

// What the log says of a night's changes: a file gone, a file changed, a
// volume group by its first volume, the area once, no packing for a rename.
TEST(RealNodeE2e, TheLogTellsWhatHappenedToEachFile) {
  Node node;
  node.Configure("Area one/*.* ONE\nUnpack .ZIP .Z?? unzip -ojCqq %ARCHIVE *file_id.diz\nComment ARCH %1S\n");
  node.dir.Write("one/old.zip", "o");
  node.dir.Write("one/notes.txt", "short");
  ASSERT_EQ(node.Run({"SCAN"}).exitCode, 0);
  std::remove(node.dir.File("one/old.zip").c_str());
  node.dir.Write("one/notes.txt", "a longer text");
  node.dir.Write("pack/file_id.diz", "Holiday photos\r\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.File("pack")) + " && zip -q " +
                     ShellQuote(node.dir.File("one/photos.zip")) + " file_id.diz"),
            0);
  node.dir.Write("one/photos.z00", "second volume");
  node.dir.Write("one/photos.z01", "third volume");
  fs::remove(node.dir.File("run.log"));
  ProgramResult run = node.Run({"SCAN", "BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log = node.Log();
  EXPECT_EQ(Count(log, "ONE: file gone: old.zip\r\n"), 1) << log;
  EXPECT_EQ(Count(log, "ONE: changed file notes.txt\r\n"), 1) << log;
  EXPECT_EQ(Count(log, "new file notes.txt"), 0) << log;
  EXPECT_EQ(Count(log, "ONE: new file photos.zip\r\n"), 1) << log;
  EXPECT_EQ(Count(log, "photos.z0"), 0) << log;
  EXPECT_EQ(Count(log, "Scanning area ONE"), 1) << log;
  EXPECT_EQ(Count(log, "packing into"), 0) << log;
  EXPECT_EQ(Count(node.dir.Read("list.txt"), "photos.z"), 3) << node.dir.Read("list.txt");  // the whole group
}

}  // namespace
