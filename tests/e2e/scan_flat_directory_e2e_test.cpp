// A directory of more files than a walk keeps its table whole for: its table
// is laid out in name order and given back as the walk passes it. The real
// binary on two copies of one tree, once that way and once keeping the whole
// table, makes the same database, the same file beside it and the same log,
// byte for byte, at the first SCAN and at one after files came, went and
// changed.
#include <gtest/gtest.h>

#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/scan_log.h"

namespace {

// Some 9,300 files in one directory: thousands of long names of one
// six-character stem (aliases numbered into four digits), names that differ
// only in case, names holding "~" (one is an alias the others would take),
// CP866 names, 8.3 names, archives described by their FILE_ID.DIZ and a
// files.bbs for a third of the rest.
void MakeTree(const std::string& root) {
  std::string script = "set -e; cd " + ShellQuote(root) + "; mkdir -p files tmp src; cd files; ";
  script += "for i in $(seq 1 3000); do printf %$((i % 17))s > \"Program Files Report $i.txt\"; done; ";
  script += "for i in $(seq 1 1000); do printf %17s > \"program files report $i.TXT\"; done; ";
  script += "for i in $(seq 1 300); do : > \"PROGRA~$i.TXT\"; printf x > \"x~$i.dat\"; done; ";
  script += "for i in $(seq 1 2000); do printf %$((i % 5))s > \"Отчет о работе $i.doc\"; done; ";
  script += "for i in $(seq 1 2400); do printf xyz > \"a$i\"; done; ";
  script += "for i in $(seq 1 20); do printf 'Tool %s\\r\\n' $i > ../src/FILE_ID.DIZ; "
            "(cd ../src && zip -q -X \"../files/Program Files Tool $i.zip\" FILE_ID.DIZ); done; ";
  script += "for i in $(seq 1 3 3000); do printf '\"Program Files Report %s.txt\" Report number %s\\r\\n' $i $i; "
            "done > files.bbs; ";
  script += "find . -type f -exec touch -d '2021-05-06 07:08:10' {} +";
  ASSERT_EQ(RunShell(script), 0);
}

// Files gone, new ones of the same stems among the old, others changed in size.
void ChangeTree(const std::string& root) {
  std::string script = "set -e; cd " + ShellQuote(root) + "/files; ";
  script += "for i in $(seq 1 7 3000); do rm \"Program Files Report $i.txt\"; done; ";
  script += "for i in $(seq 1 400); do printf n > \"Program Files Report $i b.txt\"; : > \"PROGRA~${i}0.TXT.new\"; done; ";
  script += "for i in $(seq 2 9 2000); do printf 0123456789abcdef0 > \"Отчет о работе $i.doc\"; done; ";
  script += "find . -type f -newer files.bbs -exec touch -d '2022-07-08 09:10:12' {} +";
  ASSERT_EQ(RunShell(script), 0);
}

struct Outputs {
  std::string database, beside, log;
};

// A SCAN with these settings of the environment, and what it left.
Outputs ScanWith(const ScratchDir& dir, const std::string& settings) {
  int status = RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + settings + " " +
                        ShellQuote(KESTRAN_BINARY) + " SCAN </dev/null >/dev/null 2>&1");
  EXPECT_EQ(status, 0);
  return {dir.Read("areas.dat"), dir.Read("areas.dat.extra"), LogAfterStart(dir.Read("scan.log"))};
}

void ExpectSame(const Outputs& given, const Outputs& whole) {
  EXPECT_TRUE(given.database == whole.database) << "the databases differ";
  EXPECT_TRUE(given.beside == whole.beside) << "the files beside the databases differ";
  EXPECT_EQ(given.log, whole.log);
}

TEST(ScanFlatDirectory, GivenBackAsPassedItMakesWhatTheWholeTableMakes) {
  ScratchDir dirs[2];
  for (ScratchDir& dir : dirs) {
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write("kestran2.cfg",
              "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
              "LogFile scan.log\nVisual NONE\nArea files/*.* MAIN\n"
              "Unpack .ZIP {} unzip -o -C -j -qq %ARCHIVE *file_id.diz\n"
              "Comment FILES.BBS %1S\nComment ARCH %1S\nComment ELSE Plain\n");
    MakeTree(dir.path);
  }
  // Read in chunks and given back, or read and kept whole.
  const char* given = "KESTRAN_GIVE_BACK_LEAST=8192";
  const char* whole = "KESTRAN_LARGE_DIRECTORY=0 KESTRAN_GIVE_BACK_LEAST=100000000";
  Outputs first = ScanWith(dirs[0], given);
  ExpectSame(first, ScanWith(dirs[1], whole));
  StoredDatabase db = ParseDatabase(first.database);
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(db.areas[0].files.size(), 3000u + 1000u + 600u + 2000u + 2400u + 20u);
  for (ScratchDir& dir : dirs) ChangeTree(dir.path);
  Outputs changed = ScanWith(dirs[0], given);
  ExpectSame(changed, ScanWith(dirs[1], whole));
  EXPECT_EQ(ParseDatabase(changed.database).areas[0].files.size(), 9020u - 429u + 800u);
}

}  // namespace
