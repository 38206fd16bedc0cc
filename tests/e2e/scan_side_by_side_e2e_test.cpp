// The status reads of SCAN go side by side on the processors the program may
// use: the real binary on one processor and on all of them (taskset) makes the
// same database and the same log, byte for byte, first SCAN and second alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/scan_log.h"

namespace {

// A tree of several hundred files per directory (many ranges for the pool),
// names that differ only in case, dates spread over decades, links to a file,
// to a directory and to nothing, and a pipe; many subdirectories, nested,
// empty, hidden, and one of more files than are read ahead with their status.
void MakeTree(ScratchDir& dir) {
  std::string script = "set -e; cd " + ShellQuote(dir.path) + "; mkdir -p files/sub/deeper more tmp; ";
  script += "for i in $(seq 1 700); do printf %${i}s > \"files/Name $i.dat\"; done; ";
  script += "for i in $(seq 1 300); do printf x > files/sub/f$i.TXT; printf xy > files/sub/F$i.txt; done; ";
  script += "for i in $(seq 1 90); do printf abc > more/m$i; done; ";
  script += "for y in 1975 1985 1999 2010 2024; do touch -d \"$y-06-15 13:37:41\" files/sub/f1${y#??}.TXT; done; ";
  script += "touch -d '2001-03-04 05:06:07' 'files/Name 5.dat' more/m7; ";
  script += "ln -s '../files/Name 3.dat' more/link.dat; ln -s ../files more/dirlink; ln -s nowhere more/dangling; ";
  script += "mkfifo more/pipe; ";
  script += "for d in $(seq 1 40); do mkdir -p files/tree/D$d/inner/in; for i in $(seq 1 $((d * 3))); do "
            "printf %${d}s > files/tree/D$d/t$i.bin; done; printf z > files/tree/D$d/inner/in/deep$d; done; ";
  script += "mkdir files/tree/empty files/tree/.hidden; printf h > files/tree/.hidden/h.txt; ";
  script += "mkdir files/tree/big; for i in $(seq 1 8300); do : > files/tree/big/b$i; done";
  ASSERT_EQ(RunShell(script), 0);
}

// kestran2 SCAN with the processors given to taskset ("" for all of them).
int ScanOn(const ScratchDir& dir, const std::string& processors) {
  std::string runner = processors.empty() ? "" : "taskset -c " + processors + " ";
  return RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + runner +
                  ShellQuote(KESTRAN_BINARY) + " SCAN </dev/null >/dev/null 2>&1");
}

TEST(ScanSideBySide, OneProcessorAndAllMakeTheSameDatabaseAndLog) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor: nothing to compare";
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write("kestran2.cfg",
            "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
            "LogFile scan.log\nVisual NONE\nArea files/*.* MAIN\nArea more/*.* MORE\n"
            "Comment ELSE Plain\n");
  MakeTree(dir);
  std::string databases[2], logs[2];
  for (int pass = 0; pass < 2; ++pass) {
    std::remove(dir.File("areas.dat").c_str());
    std::remove(dir.File("scan.log").c_str());
    ASSERT_EQ(ScanOn(dir, pass == 0 ? "0" : ""), 0);
    ASSERT_EQ(ScanOn(dir, pass == 0 ? "0" : ""), 0);  // the second SCAN finds it all again
    databases[pass] = dir.Read("areas.dat");
    logs[pass] = LogAfterStart(dir.Read("scan.log"));
  }
  EXPECT_EQ(databases[1], databases[0]);
  EXPECT_EQ(logs[1], logs[0]);
  StoredDatabase db = ParseDatabase(databases[1]);
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  EXPECT_EQ(db.areas[0].files.size(), 1300u + 2460u + 40u + 8300u);  // the hidden directory is not walked
  EXPECT_EQ(db.areas[1].files.size(), 91u);  // the link to a file, not the rest
}

}  // namespace
