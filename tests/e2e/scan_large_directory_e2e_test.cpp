// A directory of many files has its known files done with as it is read, a
// chunk at a time: the real binary on one tree, reading every directory whole
// (KESTRAN_LARGE_DIRECTORY=0), reading large ones in chunks as it does by
// default, and with a bound of 500 (one chunk for a directory of 1,000),
// each run with its own database and log, makes the same database, the same
// file beside it and the same log at every step of a node's life.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/scan_log.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {

// tree/big: 9,000 files (several chunks) of 8.3 names, long names of a few
// stems and names with "~", sizes 0 to 16, a files.bbs describing some, a
// sparse file over 4 GiB, a subdirectory and names that cannot be listed;
// tree/own: 5,000 files whose files.bbs is the one BUILD writes, so the
// sysop's edits in it are read; tree/mid: 1,000 files, half of them long
// names of one stem.
void MakeTree(const ScratchDir& dir) {
  std::string script = "set -e; cd " + ShellQuote(dir.path) + "; mkdir -p tree/big/sub tree/own tree/mid; ";
  script += "for i in $(seq 1 500); do printf \"%$((i % 5))s\" > tree/mid/M$i.DAT; : > \"tree/mid/Mid long $i.DAT\"; done; ";
  script += "cd tree/big; ";
  script += "for i in $(seq 1 9000); do case $((i % 4)) in 0) n=F$i.TXT;; 1) n=\"Long name $i.dat\";; "
            "2) n=archive-$i.tar.gz;; 3) n=\"LONGNA~$i.DAT\";; esac; printf \"%$((i % 17))s\" > \"$n\"; done; ";
  script += "for i in $(seq 4 40 9000); do echo \"F$i.TXT Sysop's words on $i\"; done > files.bbs; ";
  script += "truncate -s 4294967301 huge.iso; printf abc > sub/inner.txt; cd ../own; ";
  // Names that cannot be listed, each reported once a run: a file, a link to a file, a directory.
  script += "printf x > ../big/\"$(printf 'bad\\377.txt')\"; ln -s F4.TXT ../big/\"$(printf 'link\\375')\"; "
            "mkdir ../big/\"$(printf 'dir\\376')\"; ";
  script += "for i in $(seq 1 5000); do printf \"%$((i % 7))s\" > O$i.BIN; done; ";
  script += "for i in $(seq 1 10 5000); do echo \"O$i.BIN Written $i\"; done > files.bbs";
  ASSERT_EQ(RunShell(script), 0);
}

// A run directory: its configuration names the shared tree by absolute path.
void MakeRunDirectory(const ScratchDir& dir, const std::string& name) {
  std::string tree = dir.File("tree");
  dir.Write(name + "/english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write(name + "/kestran2.cfg",
            "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
            "LogFile scan.log\nVisual NONE\n"
            "Area " + tree + "/big/*.* BIG\nArea " + tree + "/own/*.* OWN\nArea " + tree + "/mid/*.* MID\n"
            "FileList NONE own.tmp " + tree + "/own/files.bbs OWN BBS\n"
            "CntArea BBS {%LFILE %COMM%ENTER}\n"
            "Comment FILES.BBS %1S\nComment ELSE {No words}\n");
}

struct RunOutput {
  int status = -1;
  std::string database, extra, log;
};

RunOutput ScanIn(const ScratchDir& dir, const std::string& name, const std::string& bound) {
  std::string at = dir.File(name);
  int status = RunShell("cd " + ShellQuote(at) + " && KESTRAN_PAUSE_MS=10 KESTRAN_LARGE_DIRECTORY=" + bound +
                        " " + ShellQuote(KESTRAN_BINARY) + " SCAN </dev/null >/dev/null 2>&1");
  return {status, dir.Read(name + "/areas.dat"), dir.Read(name + "/areas.dat.extra"),
          LogAfterStart(dir.Read(name + "/scan.log"))};
}

TEST(ScanLargeDirectory, ChunkedReadingMakesWhatWholeReadingMakesAtEveryStep) {
  ScratchDir dir;
  MakeTree(dir);
  const char* runs[][2] = {{"whole", "0"}, {"chunked", ""}, {"small", "500"}};
  for (auto& run : runs) MakeRunDirectory(dir, run[0]);
  std::string tree = ShellQuote(dir.File("tree"));
  struct Step {
    const char* name;
    std::string change;  // shell commands run in the tree before the step's SCAN
  };
  const Step steps[] = {
      {"first SCAN", ""},
      {"unchanged", ""},
      {"8.3 files added, removed, resized; big file resized; files.bbs edited",
       "printf 1 > big/NEW1.TXT; printf 22 > big/new2.bin; rm big/F8.TXT 'big/Long name 9.dat' big/LONGNA~3.DAT; "
       "printf 0123456789abcdefg > big/F12.TXT; printf x > big/archive-6.tar.gz; truncate -s +2 big/huge.iso; "
       "rm own/O2.BIN; printf 12345678 > own/O3.BIN; sed -i 's/Written 11$/Edited by the sysop/' own/files.bbs"},
      {"long names of known stems added", "printf ab > 'big/Long name new.dat'; printf abc > big/archive-new.tar.gz; "
                                          "printf q > 'big/Long nap.dat'; printf r > 'mid/Mid long 0.DAT'"},
      {"unchanged again", ""},
  };
  RunOutput previous;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (!step.change.empty()) {
      ASSERT_EQ(RunShell("set -e; cd " + tree + "; " + step.change), 0);
    }
    RunOutput whole = ScanIn(dir, runs[0][0], runs[0][1]);
    EXPECT_EQ(whole.status, 0);
    RunOutput chunked;
    for (size_t r = 1; r < std::size(runs); ++r) {
      chunked = ScanIn(dir, runs[r][0], runs[r][1]);
      EXPECT_EQ(chunked.status, 0) << runs[r][0];
      EXPECT_EQ(chunked.database, whole.database) << runs[r][0];
      EXPECT_EQ(chunked.extra, whole.extra) << runs[r][0];
      EXPECT_EQ(chunked.log, whole.log) << runs[r][0];
    }
    if (step.change.empty() && !previous.database.empty()) {
      EXPECT_EQ(chunked.database, previous.database) << "an unchanged SCAN changes nothing";
    }
    previous = chunked;
  }
  StoredDatabase db = ParseDatabase(previous.database);
  ASSERT_TRUE(db.whole);  // (the total size of 4 GiB and more is stored clamped)
  ASSERT_EQ(db.areas.size(), 3u);
  EXPECT_EQ(db.areas[0].files.size(), 9000u + 1u + 1u + 2u - 3u + 3u);  // files.bbs is no file of the area
  EXPECT_EQ(db.areas[1].files.size(), 5000u - 1u);
  EXPECT_EQ(db.areas[2].files.size(), 1001u);
  EXPECT_EQ(StoredDescription(previous.database, "F4.TXT"), "Sysop's words on 4");
  size_t skipped = 0;
  for (size_t at = previous.log.find("bad?.txt: the name"); at != std::string::npos;
       at = previous.log.find("bad?.txt: the name", at + 1)) {
    ++skipped;
  }
  EXPECT_EQ(skipped, std::size(steps)) << "once a run";
  bool edited = false;
  for (const StoredFile& file : db.areas[1].files) edited |= file.longName == "O11.BIN" && file.description == "Edited by the sysop";
  EXPECT_TRUE(edited) << "the sysop's edit of an own files.bbs is taken";
}

// Esc while the known files of a large directory are read: asked there, the
// stop leaves the database as it was; going on, every file is found again.
TEST(ScanLargeDirectory, EscWhileTheFilesAreReadIsAskedThere) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    ScratchDir dir;
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    std::string common = "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
                         "LogFile run.log\nVisual TEXT\nArea big/*.* BIG\n";
    dir.Write("kestran2.cfg", common + "Comment ELSE {Known}\n");
    ASSERT_EQ(RunShell("cd " + ShellQuote(dir.path) +
                       " && mkdir -p big/sub && cd big && for i in $(seq 1 9000); do : > F$i.TXT; done"),
              0);
    ProgramResult first = RunKestran(dir.path, {"SCAN"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::string before = dir.Read("areas.dat");
    // The new file below is described at the keyboard (no rule gives it words),
    // and the files of the directory are read after it.
    dir.Write("big/sub/new.txt", "new");
    dir.Write("kestran2.cfg", common);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + ShellQuote(KESTRAN_BINARY) +
                           " SCAN"));
    ASSERT_TRUE(tmux.WaitForText("Description:", kPatientMs)) << tmux.Capture();
    tmux.SendKeys("Hi", true);
    ASSERT_TRUE(tmux.SendLoneEscape()) << tmux.Capture();
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForText("Stop scanning? (Y/N)", kPatientMs)) << tmux.Capture();
    tmux.SendKeys(answer, true);
    ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0) << tmux.Capture();
    std::string log = dir.Read("run.log");
    if (answer[0] == 'y') {
      EXPECT_NE(log.find("BIG: scan stopped"), std::string::npos) << log;
      EXPECT_EQ(dir.Read("areas.dat"), before);
    } else {
      StoredDatabase db = ParseDatabase(dir.Read("areas.dat"));
      ASSERT_TRUE(db.whole) << log;
      EXPECT_EQ(db.areas[0].files.size(), 9001u) << log;
      EXPECT_EQ(StoredDescription(dir.Read("areas.dat"), "new.txt"), "Hi");
      EXPECT_EQ(StoredDescription(dir.Read("areas.dat"), "F9000.TXT"), "Known");
    }
  }
}

// A new volume of a known group in a large directory: storing the group takes
// the records of its other parts again, and when the first part's unpacker
// dies the walk meets that part once more, so the group is never taken ahead.
TEST(ScanLargeDirectory, ANewVolumeOfAKnownGroupIsMetAsWithTheWholeDirectory) {
  ScratchDir dir;
  std::string unpacker = dir.File("unpack.sh");
  dir.Write("unpack.sh", "#!/bin/sh\n[ -e " + ShellQuote(dir.File("fail")) + " ] && kill -9 $$\nexit 0\n");
  ASSERT_EQ(RunShell("chmod +x " + ShellQuote(unpacker) + " && mkdir -p " + ShellQuote(dir.File("tree/big")) +
                     " && cd " + ShellQuote(dir.File("tree/big")) +
                     " && for i in $(seq 1 6000); do : > F$i.TXT; done && printf r > set.rar && printf 0 > set.r00"),
            0);
  const char* runs[][2] = {{"whole", "0"}, {"chunked", ""}};
  for (auto& run : runs) {
    dir.Write(std::string(run[0]) + "/english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write(std::string(run[0]) + "/kestran2.cfg",
              "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\nLogFile scan.log\n"
              "Visual NONE\nArea " + dir.File("tree/big") + "/*.* BIG\nUnpack .RAR .R?? " + unpacker +
                  " %ARCHIVE\nComment ELSE {Plain}\n");
  }
  for (const char* change : {"", "printf 1 > tree/big/set.r01; : > fail"}) {
    SCOPED_TRACE(change);
    ASSERT_EQ(RunShell("cd " + ShellQuote(dir.path) + " && " + (change[0] ? change : ":")), 0);
    RunOutput whole = ScanIn(dir, runs[0][0], runs[0][1]);
    RunOutput chunked = ScanIn(dir, runs[1][0], runs[1][1]);
    EXPECT_EQ(chunked.status, whole.status);
    EXPECT_EQ(chunked.database, whole.database);
    EXPECT_EQ(chunked.log, whole.log);
    EXPECT_NE(whole.log.find("set.rar"), std::string::npos) << whole.log;
  }
}

}  // namespace
