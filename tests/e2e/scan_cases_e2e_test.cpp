// SCAN's matching rules through the real kestran2 binary on real trees:
// reconfigured areas, paths and names that differ in letter case, shared
// paths, files.bbs, duplicate names in subdirectories, multi-volume groups and
// databases that cannot be written. The database is read with the test's own
// reader of the stored layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

// Runs the real kestran2 binary in a scratch directory and checks the database it writes,
// areas.dat, against expected areas, files and descriptions. A test builds a tree with dir.Write,
// then calls Configure and Scan, which runs the binary and returns the parsed database. Configure
// copies areaTemp and logFile into kestran2.cfg, so a test that changes either must call it again
// before the next run. Several tests scan twice with the fixed comment changed from First to
// Second: a record still saying First was kept, one saying Second was made anew. Runs meant to
// fail bypass Scan, which expects exit 0.
class ScanCasesE2e : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string areaTemp = "areas.tmp";
  std::string logFile = "kestran2.log";

  // The language file and tmp must exist before the first run because Configure names both,
  // relative to the scratch directory. No areas.dat is written here, so a test's first SCAN starts
  // without a stored database.
  void SetUp() override {
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    RunShell("mkdir -p " + ShellQuote(dir.File("tmp")));
  }
  // The configuration: the common settings, then the given lines (CP866).
  void Configure(const std::string& lines) {
    // The whole file is replaced on each call: nothing from an earlier Configure survives except
    // what the test passes again. The order of the Area lines in the argument is the order the
    // tests expect in the database.
    dir.Write("kestran2.cfg", "AreaInfo areas.dat\nAreaTemp " + areaTemp + "\nTempPath tmp\n"
                              "LengFile english.lng\nLogFile " + logFile + "\nVisual NONE\n" + lines);
  }
  StoredDatabase Scan() {
    ProgramResult run = RunKestran(dir.path, {"SCAN"});
    // EXPECT lets the helper go on after a bad exit code, so the database is still parsed and the
    // failure is reported with the program's output.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    StoredDatabase db = ParseDatabase(dir.Read("areas.dat"));
    ExpectConsistent(db);
    return db;
  }
  // Keeps the stored order, so entry i here belongs to entry i of FileNames for the same area.
  static std::vector<std::string> Descriptions(const StoredArea& area) {
    std::vector<std::string> texts;
    for (const StoredFile& file : area.files) texts.push_back(file.description);
    return texts;
  }
};

TEST_F(ScanCasesE2e, AreasReconfiguredAsRAndPKeepTheirFilesInTheNewOrder) {
  for (const char* area : {"p", "q", "r"}) dir.Write(std::string(area) + "/" + area + ".bin", area);
  Configure("Comment ELSE First\nArea p/*.* P\nArea q/*.* Q\nArea r/*.* R\n");
  Scan();
  Configure("Comment ELSE Second\nArea r/*.* R\nArea p/*.* P Renamed\n");
  StoredDatabase db = Scan();
  ASSERT_EQ(db.areas.size(), 2u);
  EXPECT_EQ(db.areas[0].names, std::vector<std::string>{"R"});
  EXPECT_EQ(db.areas[0].paths, std::vector<std::string>{"r/*.*"});
  EXPECT_EQ(db.areas[1].names, (std::vector<std::string>{"P", "Renamed"}));
  EXPECT_EQ(FileNames(db.areas[0]), std::vector<std::string>{"r.bin"});
  EXPECT_EQ(FileNames(db.areas[1]), std::vector<std::string>{"p.bin"});
  // Known files keep the description of their first SCAN.
  EXPECT_EQ(Descriptions(db.areas[0]), std::vector<std::string>{"First"});
  EXPECT_EQ(Descriptions(db.areas[1]), std::vector<std::string>{"First"});
}

// A sysop on a UTF-8 desktop writes kestran2.cfg in UTF-8: the Cyrillic area
// directory is found, and a .TXT file written there describes itself in CP866.
TEST_F(ScanCasesE2e, AUtf8ConfigurationFindsItsCyrillicArea) {
  // Both files give two lines of description. The empty line inside dos.txt is dropped and its
  // closing 0x1A does not appear; in the other file the text after the empty line, a third line,
  // is left out. Bare LF endings come back as CRLF.
  dir.Write("файлы/привет.txt", "Привет, мир!\nВторая строка.\n\nДальше\n");
  dir.Write("файлы/dos.txt", "First line\r\n\nSecond line\r\n\n\x1A");
  Configure("Comment .TXT %1S\nComment ELSE none\nArea файлы/*.* ФАЙЛЫ\n");
  StoredDatabase db = Scan();
  ASSERT_EQ(db.areas.size(), 1u);
  // The escapes are the CP866 bytes of the area name, although the configuration and the directory
  // name on disk are in UTF-8. The same holds for the file name and the description below.
  EXPECT_EQ(db.areas[0].names, std::vector<std::string>{"\x94\x80\x89\x8B\x9B"});
  EXPECT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"dos.txt", "\xAF\xE0\xA8\xA2\xA5\xE2.txt"}));
  EXPECT_EQ(Descriptions(db.areas[0]),
            (std::vector<std::string>{"First line\r\nSecond line\r\n",
                                      "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n\x82\xE2\xAE\xE0\xA0\xEF "
                                      "\xE1\xE2\xE0\xAE\xAA\xA0.\r\n"}));
  EXPECT_NE(dir.Read(logFile).find("kestran2.cfg is written in UTF-8"), std::string::npos) << dir.Read(logFile);
}

TEST_F(ScanCasesE2e, AStoredPathInAnotherLetterCaseKeepsItsFilesCyrillicIncluded) {
  // CP866 "файлы" in the configuration; the directory on disk in UTF-8.
  struct Case {
    std::string before, after;            // configured paths, CP866
    std::string diskBefore, diskAfter;    // directory names on disk
  } cases[] = {
      {"files/*.*", "FILES/*.*", "files", "FILES"},
      {"\xE4\xA0\xA9\xAB\xEB/*.*", "\x94\x80\x89\x8B\x9B/*.*", "файлы", "ФАЙЛЫ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diskAfter);
    // Each case must begin without a database; otherwise records of the case before could be
    // matched and the test would no longer be about its own directory.
    std::remove(dir.File("areas.dat").c_str());
    RunShell("rm -rf " + ShellQuote(dir.File(c.diskBefore)) + " " + ShellQuote(dir.File(c.diskAfter)));
    dir.Write(c.diskBefore + "/one.txt", "one");
    Configure("Comment ELSE First\nArea " + c.before + " MAIN\n");
    Scan();
    // Only the directory's letter case changes. The file inside keeps its name and size, so the
    // path comparison alone decides whether its record is found.
    ASSERT_EQ(std::rename(dir.File(c.diskBefore).c_str(), dir.File(c.diskAfter).c_str()), 0);
    Configure("Comment ELSE Second\nArea " + c.after + " MAIN\n");
    StoredDatabase db = Scan();
    ASSERT_EQ(db.areas.size(), 1u);
    // The database takes over the new spelling of the path, while the description First shows that
    // the files stored under the old spelling were matched.
    EXPECT_EQ(db.areas[0].paths, std::vector<std::string>{c.after});
    EXPECT_EQ(Descriptions(db.areas[0]), std::vector<std::string>{"First"});
  }
}

TEST_F(ScanCasesE2e, TwoAreasWithOnePathBothKeepTheStoredFiles) {
  dir.Write("shared/a.bin", "a");
  dir.Write("shared/b.bin", "bb");
  Configure("Comment ELSE First\nArea shared/*.* ONE\nArea shared/*.* TWO\n");
  StoredDatabase db = Scan();
  ASSERT_EQ(db.areas.size(), 2u);
  // The paths are equal, so a match by path that used up the stored area on ONE would leave TWO
  // with fresh records saying Second.
  Configure("Comment ELSE Second\nArea shared/*.* ONE\nArea shared/*.* TWO\n");
  db = Scan();
  ASSERT_EQ(db.areas.size(), 2u);
  for (const StoredArea& area : db.areas) {
    EXPECT_EQ(FileNames(area), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(Descriptions(area), (std::vector<std::string>{"First", "First"}));
  }
  // Each area has its own file block even though the contents are equal; two areas must not point
  // at one shared block.
  EXPECT_NE(db.areas[0].blockOffset, db.areas[1].blockOffset);
}

TEST_F(ScanCasesE2e, RenameInLetterCaseKeepsTheRecordAndAChangedSizeMakesANewOne) {
  dir.Write("area/readme.txt", "read me");
  dir.Write("area/grow.bin", "small");
  Configure("Comment ELSE First\nArea area/*.* MAIN\n");
  Scan();
  // The two files separate the two rules: this one changes only the case of its name, while
  // grow.bin keeps its name and goes from 5 to 18 bytes.
  ASSERT_EQ(std::rename(dir.File("area/readme.txt").c_str(), dir.File("area/README.TXT").c_str()), 0);
  dir.Write("area/grow.bin", "not small any more");
  Configure("Comment ELSE Second\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  ASSERT_EQ(db.areas[0].files.size(), 2u);
  EXPECT_EQ(db.areas[0].files[0].longName, "grow.bin");
  EXPECT_EQ(db.areas[0].files[0].size, 18u);
  EXPECT_EQ(db.areas[0].files[0].description, "Second");
  EXPECT_EQ(db.areas[0].files[1].longName, "readme.txt");  // the stored name stays
  EXPECT_EQ(db.areas[0].files[1].description, "First");
}

TEST_F(ScanCasesE2e, FilesBbsInAnyCaseIsNeverListed) {
  dir.Write("area/files.bbs", "x");
  dir.Write("area/sub/FILES.BBS", "x");
  dir.Write("area/deeper/more/Files.Bbs", "x");
  // The one ordinary file shows that the area was scanned, so the result is more than an empty
  // list.
  dir.Write("area/keep.bin", "k");
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  EXPECT_EQ(FileNames(db.areas[0]), std::vector<std::string>{"keep.bin"});
}

// A directory of more files than the walk looks up at once, their names more
// than one block of the listing's text holds: files changed and added on both
// sides of that limit are told as such, every other file is known again with
// its alias, and an unchanged SCAN leaves the database as it was.
TEST_F(ScanCasesE2e, ALongDirectoryIsMatchedFileByFileBeyondTheLookupWindow) {
  const std::string tail = " has a name long enough for many blocks.dat";
  // seq -w pads to four digits, f0001 to f9000, so name order equals number order. Each file holds
  // one byte, which lets a later size of 2 or 3 tell changed and added files apart.
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.path) + " && mkdir big && for i in $(seq -w 1 9000); do printf x > \"big/f$i" +
                     tail + "\"; done"),
            0);
  Configure("Comment ELSE Plain\nArea big/*.* BIG\n");
  StoredDatabase first = Scan();
  for (const char* name : {"f0100", "f4500", "f8990"}) dir.Write("big/" + std::string(name) + tail, "xy");
  dir.Write("big/f0050a" + tail, "new");
  dir.Write("big/f6000a" + tail, "new");
  StoredDatabase db = Scan();
  ASSERT_EQ(db.areas[0].files.size(), 9002u);
  std::string told;
  std::istringstream log(dir.Read(logFile));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Takes 21 characters after the area name and colon, enough to hold the verdict and the
    // number: "new file f0050a has a" and "changed file f0100 ha" are both exactly 21 long.
    if (line.find(" file f") != std::string::npos) told += line.substr(line.find(": ") + 2, 21) + "\n";
  }
  // The log also holds the first SCAN. f0050a exists only since the second, and sorts first among
  // its changes, so cutting there drops the older lines. If it was not told, find gives npos and
  // substr throws, which fails the test.
  EXPECT_EQ(told.substr(told.find("new file f0050a")),
            "new file f0050a has a\nchanged file f0100 ha\nchanged file f4500 ha\nnew file f6000a has a\n"
            "changed file f8990 ha\n");
  for (const StoredFile& file : db.areas[0].files) {
    // The text between the leading f and the first blank: f0050a gives 0050a, five characters,
    // which marks an added file of 3 bytes. Changed files have 2 bytes and the rest still have 1.
    std::string number = file.longName.substr(1, file.longName.find(' ') - 1);
    bool changed = number == "0100" || number == "4500" || number == "8990";
    EXPECT_EQ(file.size, changed ? 2u : number.size() == 5 ? 3u : 1u) << file.longName;
  }
  // Index 8999 is the last of the 9000 files. Its alias takes the first six characters without the
  // blank, f9000 and the h of has, in capitals, then ~1 and the extension.
  EXPECT_EQ(first.areas[0].files[8999].shortName, "F9000H~1.DAT");
  const std::string second = dir.Read("areas.dat");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), second);
}

TEST_F(ScanCasesE2e, DuplicateNamesInTwoSubdirectoriesAreStoredOncePerSize) {
  // The two same.bin files differ in content but both have 4 bytes, so they become one record:
  // name and size decide, not the bytes. The three other.bin files have 5, 11 and 1 bytes and give
  // three records, four in all.
  dir.Write("area/one/same.bin", "1234");
  dir.Write("area/two/same.bin", "abcd");
  dir.Write("area/one/other.bin", "short");
  dir.Write("area/two/OTHER.BIN", "longer text");
  dir.Write("area/three/other.bin", "s");
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  // By name without regard to case, then size; the first-found spelling of each.
  ASSERT_EQ(db.areas[0].files.size(), 4u);
  std::vector<std::pair<std::string, uint32_t>> stored;
  for (const StoredFile& file : db.areas[0].files) stored.push_back({file.longName, file.size});
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, uint32_t>>{
                        {"other.bin", 1}, {"other.bin", 5}, {"OTHER.BIN", 11}, {"same.bin", 4}}));
  // Records that share a name must come out in the same order on a rescan, or the file would
  // differ although the tree did not change.
  const std::string first = dir.Read("areas.dat");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), first);
}

TEST_F(ScanCasesE2e, RarGroupIsDescribedOnceAndIncompleteGroupsAreSingleFiles) {
  // A fake unpacker: records its arguments and leaves a file_id.diz.
  dir.Write("unrar.sh", "#!/bin/sh\necho \"$@\" >> " + dir.File("calls.log") +
                            "\nprintf 'Group text\\r\\n' > file_id.diz\n");
  // The Unpack line names the script itself as the command, so it needs the execute bit. It writes
  // calls.log by absolute path, which keeps the log in one place whatever directory the script
  // runs in.
  ASSERT_EQ(chmod(dir.File("unrar.sh").c_str(), 0755), 0);
  dir.Write("area/ABC.RAR", "first volume");
  dir.Write("area/ABC.R00", "second");
  dir.Write("area/abc.r01", "third!");
  dir.Write("area/XYZ.R05", "lonely part");  // no XYZ.RAR
  dir.Write("area/DEF.RAR", "alone");        // no DEF.R00
  Configure("Unpack .RAR .R?? " + dir.File("unrar.sh") + " x %ARCHIVE %FILE\n"
            "Comment ARCH %1S\nComment ELSE Plain\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  std::vector<std::pair<std::string, std::string>> stored;
  for (const StoredFile& file : db.areas[0].files) stored.push_back({file.longName, file.description});
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{
                        {"ABC.RAR", "Group text [1/3]"},
                        {"ABC.R00", "Group text [2/3]"},
                        {"abc.r01", "Group text [3/3]"},
                        {"DEF.RAR", "Group text"},
                        {"XYZ.R05", "Plain"}}));
  // Each volume keeps its own size, 12 bytes for the first and 6 for the third; the group shares
  // only the description.
  EXPECT_EQ(db.areas[0].files[0].size, 12u);
  EXPECT_EQ(db.areas[0].files[2].size, 6u);
  // The group's first volume and DEF.RAR were each unpacked once (unpackers
  // run side by side, so the calls may come in either order).
  std::vector<std::string> calls;
  std::istringstream log(dir.Read("calls.log"));
  for (std::string line; std::getline(log, line);) calls.push_back(line);
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"x " + dir.File("area/ABC.RAR") + " file_id.diz ABC.inf",
                                             "x " + dir.File("area/DEF.RAR") + " file_id.diz DEF.inf"}));
  // A rescan of the stored group must leave its order and its [n/3] marks exactly as they are.
  const std::string first = dir.Read("areas.dat");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), first);
}

// A stored group's later parts stand below its first volume: files whose
// names sort on either side of the parts, changed in size, are told as
// changed, and a new name among them as new.
TEST_F(ScanCasesE2e, FilesBesideAStoredGroupAreToldAsChanged) {
  dir.Write("unrar.sh", "#!/bin/sh\nprintf 'Group text' > file_id.diz\n");
  ASSERT_EQ(chmod(dir.File("unrar.sh").c_str(), 0755), 0);
  dir.Write("area/ABC.RAR", "first volume");
  dir.Write("area/ABC.R00", "second");
  dir.Write("area/ABC.R01", "third");
  const std::vector<std::string> plain = {"ABC.R",       "ABC.R000", "ABC.R001", "ABC.R002", "ABC.R0011",
                                          "ABC.RAR.TXT", "ABC.RB",   "ABD",      "ABE",      "ABF"};
  for (const std::string& name : plain) dir.Write("area/" + name, "1");
  Configure("Unpack .RAR .R?? " + dir.File("unrar.sh") + " x %ARCHIVE %FILE\n"
            "Comment ARCH %1S\nComment ELSE Plain\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  // The 3 are the volumes ABC.RAR, ABC.R00 and ABC.R01.
  ASSERT_EQ(db.areas[0].files.size(), plain.size() + 3);
  for (const std::string& name : plain) dir.Write("area/" + name, "longer");
  // Falls between ABC.R000 and ABC.R001, so a new name has to be told apart from changed
  // neighbours on both sides.
  dir.Write("area/ABC.R0005", "new");
  Scan();
  std::string log = dir.Read(logFile);
  // The closing line end matters: without it the line for ABC.R000 would also satisfy the search
  // for ABC.R.
  for (const std::string& name : plain)
    EXPECT_NE(log.find("MAIN: changed file " + name + "\r\n"), std::string::npos) << name << "\n" << log;
  EXPECT_NE(log.find("MAIN: new file ABC.R0005\r\n"), std::string::npos) << log;
}

TEST_F(ScanCasesE2e, APartBeyondAGapInTheGroupIsASingleFile) {
  dir.Write("unrar.sh", "#!/bin/sh\necho \"$@\" >> " + dir.File("calls.log") +
                            "\nprintf 'Group text' > file_id.diz\n");
  ASSERT_EQ(chmod(dir.File("unrar.sh").c_str(), 0755), 0);
  dir.Write("area/ABC.RAR", "first volume");
  dir.Write("area/ABC.R00", "second");
  dir.Write("area/ABC.R05", "after a gap");  // ABC.R01 ... ABC.R04 are missing
  Configure("Unpack .RAR .R?? " + dir.File("unrar.sh") + " x %ARCHIVE %FILE\n"
            "Comment ARCH %1S\nComment ELSE Plain\nArea area/*.* MAIN\n");
  StoredDatabase db = Scan();
  std::vector<std::pair<std::string, std::string>> stored;
  for (const StoredFile& file : db.areas[0].files) stored.push_back({file.longName, file.description});
  // Counting stops at the gap, so the group has two volumes, not three. ABC.R05 is a record of its
  // own and stands first because 0 sorts before A.
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{
                        {"ABC.R05", "Plain"},
                        {"ABC.RAR", "Group text [1/2]"},
                        {"ABC.R00", "Group text [2/2]"}}));
  // The whole log is compared, so this also shows that ABC.R05 was not given to the unpacker.
  EXPECT_EQ(dir.Read("calls.log"), "x " + dir.File("area/ABC.RAR") + " file_id.diz ABC.inf\n");
}

TEST_F(ScanCasesE2e, AFileSizeLimitLeavesTheOldDatabaseByteIdentical) {
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  dir.Write("area/one.bin", "1");
  Scan();
  const std::string before = dir.Read("areas.dat");
  ASSERT_FALSE(before.empty());
  // Long fixed descriptions make the new database larger than the limit; the
  // log of this run starts afresh, below it.
  logFile = "limited.log";
  Configure("Comment ELSE " + std::string(2000, 'd') + "\nArea area/*.* MAIN\n");
  for (int i = 0; i < 20; ++i) dir.Write("area/new" + std::to_string(i) + ".bin", "n");
  // The limit is set in the child shell and applies only to this run. Its 16 blocks are 8 or 16
  // KiB, depending on whether the shell counts 512 or 1024 bytes, while 20 new files with
  // 2000-character descriptions need at least 40000 bytes, so writing must fail either way.
  int status = RunShell("cd " + ShellQuote(dir.path) + " && ulimit -f 16 && KESTRAN_PAUSE_MS=10 " +
                        ShellQuote(KESTRAN_BINARY) + " SCAN </dev/null >/dev/null 2>&1");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(dir.Read("areas.dat"), before);
  // A failed run also has to remove its partial output, not just leave areas.dat alone.
  EXPECT_FALSE(dir.Exists("areas.tmp"));
  EXPECT_NE(dir.Read("limited.log").find("areas.tmp"), std::string::npos);
}

TEST_F(ScanCasesE2e, AnUnwritableAreaTempDirectoryLeavesTheOldDatabaseByteIdentical) {
  // Root writes anywhere: the program then runs as "nobody", who owns the site.
  std::string prefix;
  // Permission bits do not stop root, so the 0555 directory below would prove nothing. The program
  // is started under uid 65534 instead, and the test is skipped if setpriv is not there to do
  // that.
  if (geteuid() == 0) {
    if (RunShell("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "root without setpriv";
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  dir.Write("area/one.bin", "1");
  RunShell("mkdir -p " + ShellQuote(dir.File("locked")));
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  if (!prefix.empty()) {
    ASSERT_EQ(RunShell("chown -R 65534:65534 " + ShellQuote(dir.path)), 0);
  }
  // This must come after the recursive chown, which would otherwise hand the directory to the
  // account the program runs as. Without root the chown fails and is ignored; mode 0555 then still
  // keeps the owner from creating files in it.
  ASSERT_EQ(RunShell("chown 0:0 " + ShellQuote(dir.File("locked")) + " 2>/dev/null || true"), 0);
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0555), 0);
  // Started through the shell because the setpriv prefix has to stand directly before the binary.
  auto run = [&] {
    return RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + prefix +
                    ShellQuote(KESTRAN_BINARY) + " SCAN </dev/null >/dev/null 2>&1");
  };
  // The first run still uses areas.tmp in the writable directory and provides the good database to
  // compare with.
  ASSERT_EQ(run(), 0);
  const std::string before = dir.Read("areas.dat");
  ASSERT_FALSE(before.empty());
  dir.Write("area/two.bin", "2");
  // Files the test writes as root belong to root; they are handed over so that the locked
  // directory stays the only obstacle.
  if (!prefix.empty()) RunShell("chown 65534:65534 " + ShellQuote(dir.File("area/two.bin")));
  areaTemp = "locked/areas.tmp";
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  if (!prefix.empty()) RunShell("chown 65534:65534 " + ShellQuote(dir.File("kestran2.cfg")));
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_FALSE(dir.Exists("locked/areas.tmp"));
  EXPECT_NE(dir.Read("kestran2.log").find("locked/areas.tmp"), std::string::npos);
}

TEST_F(ScanCasesE2e, AnAreaTempOnAnotherFileSystemIsReportedAndLeavesTheOldDatabase) {
  struct stat here, shm;
  // A rename cannot cross file systems, so the test needs /dev/shm on another device than the
  // scratch directory. The order counts: st_dev is read only after both stat calls have filled
  // their structures.
  if (stat(dir.path.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
      access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable second file system at /dev/shm";
  }
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  dir.Write("area/one.bin", "1");
  Scan();
  const std::string before = dir.Read("areas.dat");
  // Nothing changed, so the new database has the old one's length.
  areaTemp = "/dev/shm/" + dir.path.substr(dir.path.rfind('/') + 1) + ".tmp";
  // The temporary file is named after the last part of the scratch path: a directory /tmp/x gives
  // /dev/shm/x.tmp. Configure must run again to bring that path into kestran2.cfg.
  Configure("Comment ELSE Plain\nArea area/*.* MAIN\n");
  ProgramResult run = RunKestran(dir.path, {"SCAN"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(dir.Read("areas.dat"), before);
  struct stat left;
  // A nonzero result means the file is absent, which is what is wanted here.
  EXPECT_NE(stat(areaTemp.c_str(), &left), 0) << "the new database was left behind";
  // The file would lie outside the scratch directory, so it is removed here in case the check
  // above failed.
  std::remove(areaTemp.c_str());
  // Refused before anything was written: the rename could never have worked.
  std::string log = dir.Read("kestran2.log");
  EXPECT_NE(log.find("AreaTemp " + areaTemp + " is not on the file system of AreaInfo"), std::string::npos) << log;
}

}  // namespace
