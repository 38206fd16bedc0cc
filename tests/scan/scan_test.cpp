// SCAN over real directory trees, run in-process: known, changed, vanished and
// new files, multi-volume groups, refusals and write failures.
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "input/key_source.h"
#include "input/keyboard.h"
#include "scan/scan_sandbox.h"
#include "support/scripted_keyboard.h"
#include "support/wait.h"

namespace {

class ScanTest : public ScanSandbox {
 protected:
  void SetUp() override {
    ScanSandbox::SetUp();
    AddArea({"area/*.*", "MAIN"});
  }
  // Each read also checks the stored database for consistency. An empty database gives an empty
  // StoredArea, so the caller's comparison fails instead of areas[0] being read out of range.
  StoredArea MainArea() {
    StoredDatabase db = Stored();
    ExpectConsistent(db);
    return db.areas.empty() ? StoredArea{} : db.areas[0];
  }
  const StoredFile* FindStored(const StoredArea& area, const std::string& name) {
    for (const StoredFile& file : area.files) {
      if (file.longName == name) return &file;
    }
    return nullptr;
  }
};

// A file is known when its name, without regard to letter case, and its size match a stored
// record; the record then keeps its old date, description and spelling. The changed ELSE text
// tells the runs apart: "first" marks a record carried over, "second" one described in the second
// run.
TEST_F(ScanTest, SecondScanKeepsKnownRecordsAndFollowsChanges) {
  AddComment("ELSE", "first");
  MakeFile("area/kept.txt", "same", 2001, 1, 1);
  MakeFile("area/grows.txt", "1");
  MakeFile("area/goes.txt", "1");
  MakeFile("area/Old Case.txt", "1");
  Scan();
  SetElseText("second");
  MakeFile("area/kept.txt", "same", 2020, 5, 5);  // new date, same size: still known
  MakeFile("area/grows.txt", "12");
  std::remove(dir.File("area/goes.txt").c_str());
  std::rename(dir.File("area/Old Case.txt").c_str(), dir.File("area/OLD CASE.TXT").c_str());
  MakeFile("area/deep/er/new.txt", "new");
  Scan();
  StoredArea area = MainArea();
  ASSERT_EQ(FileNames(area), (std::vector<std::string>{"grows.txt", "kept.txt", "new.txt", "Old Case.txt"}));
  const StoredFile* kept = FindStored(area, "kept.txt");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->description, "first");
  // The packed date is (year - 1980) * 512 + month * 32 + day, so 1 January 2001 gives 21 * 512 +
  // 32 + 1 = 10785. The file itself now says 2020.
  EXPECT_EQ(kept->fileDate, (2001 - 1980) * 512 + 1 * 32 + 1);
  EXPECT_EQ(FindStored(area, "Old Case.txt")->description, "first");
  EXPECT_EQ(FindStored(area, "grows.txt")->description, "second");
  EXPECT_EQ(FindStored(area, "grows.txt")->size, 2u);
  EXPECT_EQ(FindStored(area, "new.txt")->description, "second");
  EXPECT_NE(Log().find("NEW MAIN new.txt"), std::string::npos);
  // The log holds both runs. Starting the search at the first DONE MAIN skips the first run's own
  // line for kept.txt.
  EXPECT_EQ(Log().find("NEW MAIN kept.txt", Log().find("DONE MAIN")), std::string::npos);
}

TEST_F(ScanTest, FilesBbsIsNeverListedAndSubdirectoryFilesStoreByBareName) {
  AddComment("ELSE", "x");
  for (const char* name : {"area/files.bbs", "area/FILES.BBS", "area/sub/Files.Bbs"}) MakeFile(name, "list");
  MakeFile("area/one/same.zip", "12345");
  MakeFile("area/two/same.zip", "12345");
  MakeFile("area/two/twin.txt", "12345");
  MakeFile("area/one/TWIN.TXT", "123");
  Scan();
  StoredArea area = MainArea();
  // Equal names by size; a name and size in two subdirectories once.
  ASSERT_EQ(FileNames(area), (std::vector<std::string>{"same.zip", "TWIN.TXT", "twin.txt"}));
  EXPECT_EQ(area.files[1].size, 3u);
  EXPECT_EQ(area.files[2].size, 5u);
}

TEST_F(ScanTest, SubdirectoriesAreWalkedBeforeTheFilesAtEveryDepth) {
  AddComment("ELSE", "x");
  MakeFile("area/a.txt", "1");
  MakeFile("area/sub/b.txt", "1");
  MakeFile("area/sub/deeper/c.txt", "1");
  Scan();
  std::string log = Log();
  size_t c = log.find("NEW MAIN c.txt"), b = log.find("NEW MAIN b.txt"), a = log.find("NEW MAIN a.txt");
  // npos is the largest size_t, so once a is known to be found, c < b < a proves that the other
  // two were found as well.
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(c, b);
  EXPECT_LT(b, a);
  EXPECT_EQ(FileNames(MainArea()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(ScanTest, MultiVolumeGroupIsDescribedOnceAndStoredInVolumeOrder) {
  // Each run leaves a line outside TempPath, which SCAN empties.
  std::string unpack = "echo archive > file_id.diz; echo run >> " + ShellQuote(dir.File("runs.log"));
  AddUnpack({".RAR", ".R??", "sh", "-c", unpack.c_str()});
  // %1S passes the text of file_id.diz through, so "archive" marks files described by the unpacker
  // and "fixed" those that fell to ELSE, such as DEF.R05, a later volume without its first.
  AddComment("ARCH", "%1S");
  AddComment("ELSE", "fixed");
  MakeFile("area/Abc.rar", "first volume");
  MakeFile("area/abc.R00", "second");
  MakeFile("area/ABC.r01", "third");
  MakeFile("area/DEF.R05", "lonely part");
  MakeFile("area/XYZ.RAR", "single archive");
  Scan();
  StoredArea area = MainArea();
  // Volume order puts Abc.rar ahead of abc.R00, where a plain sort by name would place the digit 0
  // before the letter a.
  ASSERT_EQ(FileNames(area), (std::vector<std::string>{"Abc.rar", "abc.R00", "ABC.r01", "DEF.R05", "XYZ.RAR"}));
  EXPECT_EQ(area.files[0].description, "archive [1/3]");
  EXPECT_EQ(area.files[1].description, "archive [2/3]");
  EXPECT_EQ(area.files[2].description, "archive [3/3]");
  EXPECT_EQ(area.files[0].size, 12u);
  EXPECT_EQ(area.files[2].size, 5u);
  EXPECT_EQ(area.files[3].description, "fixed");
  EXPECT_EQ(area.files[4].description, "archive");
  EXPECT_EQ(dir.Read("runs.log"), "run\nrun\n");  // the group once, XYZ.RAR once
  // Nothing changed: the second run keeps every record where it was.
  std::string before = dir.Read("areas.dat");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_EQ(dir.Read("runs.log"), "run\nrun\n");
}

// abc.rar does not change between the runs, so by name and size alone its record would be kept
// with "group". The arrival of abc.r00 makes a group of two, which is described anew and takes the
// place of the stored record.
TEST_F(ScanTest, VolumeGroupReplacesStoredPartsOfTheSameNameAndSize) {
  AddUnpack({".RAR", ".R??", "sh", "-c", "echo group > file_id.diz"});
  AddComment("ARCH", "%1S");
  AddComment("ELSE", "alone");
  MakeFile("area/abc.rar", "first volume");
  Scan();
  ASSERT_EQ(MainArea().files.size(), 1u);
  EXPECT_EQ(MainArea().files[0].description, "group");  // a first volume alone: no suffix
  MakeFile("area/abc.r00", "second");
  Scan();
  StoredArea area = MainArea();
  ASSERT_EQ(FileNames(area), (std::vector<std::string>{"abc.rar", "abc.r00"}));
  EXPECT_EQ(area.files[0].description, "group [1/2]");
  EXPECT_EQ(area.files[1].description, "group [2/2]");
}

TEST_F(ScanTest, RefusesWithoutAUsableTempPathAndLeavesTheDatabase) {
  AddComment("ELSE", "x");
  MakeFile("area/one.txt", "1");
  Scan();
  const std::string before = dir.Read("areas.dat");
  MakeFile("area/two.txt", "2");
  for (const char* tempPath : {"", "/", ".", "area"}) {
    SCOPED_TRACE(tempPath);
    FreeConfigText(Config.tempPath);
    Config.tempPath = NewConfigText(tempPath);
    Scan();
    EXPECT_EQ(dir.Read("areas.dat"), before);
    EXPECT_FALSE(dir.Exists("areas.tmp"));
    EXPECT_NE(Log().find("TempPath"), std::string::npos);
  }
  EXPECT_TRUE(dir.Exists("area/one.txt"));
}

TEST_F(ScanTest, FailedWritesLeaveTheOldDatabaseByteForByte) {
  AddComment("ELSE", "x");
  MakeFile("area/one.txt", "1");
  Scan();
  const std::string before = dir.Read("areas.dat");
  MakeFile("area/two.txt", "2");
  DirMake("locked");
  // Mode 0555 allows listing and entering but no new files, so the temporary database cannot be
  // created there. The other place, missing/, fails because the directory does not exist.
  chmod(dir.File("locked").c_str(), 0555);
  std::vector<std::string> places = {"missing/areas.tmp"};
  if (geteuid() != 0) places.push_back("locked/areas.tmp");  // root writes anyway
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    FreeConfigText(Config.areaTemp);
    Config.areaTemp = NewConfigText(place.c_str());
    Scan();
    EXPECT_EQ(dir.Read("areas.dat"), before);
    EXPECT_FALSE(dir.Exists(place));
    EXPECT_NE(Log().find(place), std::string::npos);
    // The attached numbers still describe the unchanged file.
    EXPECT_EQ(areaItems[0]->fileCount, 1u);
  }
}

// Were both names the same, writing the new database would overwrite the old one, which has to
// survive a failed run. The refusal leaves a log line with the name AreaTemp.
TEST_F(ScanTest, SameNameForAreaTempAndAreaInfoIsRefused) {
  AddComment("ELSE", "x");
  MakeFile("area/one.txt", "1");
  Scan();
  const std::string before = dir.Read("areas.dat");
  FreeConfigText(Config.areaTemp);
  Config.areaTemp = NewConfigText("areas.dat");
  MakeFile("area/two.txt", "2");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_NE(Log().find("AreaTemp"), std::string::npos);
}

TEST_F(ScanTest, NamesWithoutACodePage866FormAreSkippedWithALogLine) {
  AddComment("ELSE", "x");
  MakeFile("area/plain.txt", "1");
  MakeFile("area/\xE6\x97\xA5\xE6\x9C\xAC.txt", "1");  // Japanese: no CP866 form
  Scan();
  EXPECT_EQ(FileNames(MainArea()), std::vector<std::string>{"plain.txt"});
  EXPECT_NE(Log().find("??.txt"), std::string::npos) << Log();
}

// Only a directory that was listed can make records disappear: a missing one
// keeps them all, with one log line naming it.
TEST_F(ScanTest, AnAreaThatCannotBeListedKeepsItsRecords) {
  AddComment("ELSE", "x");
  MakeFile("area/one.txt", "1");
  Scan();
  std::filesystem::remove_all(dir.File("area"));
  Scan();
  EXPECT_EQ(FileNames(MainArea()), std::vector<std::string>{"one.txt"});
  EXPECT_NE(Log().find("area cannot be listed (No such file or directory): the area's stored files are kept"),
            std::string::npos)
      << Log();
}

}  // namespace

namespace {

// Starts with one.txt stored and area/sub/two.txt waiting, so the next run has something to add:
// two.txt in the database means that the run went through, bytes equal to before mean that it was
// stopped.
class ScanEscapeTest : public ScanSandbox {
 protected:
  void SetUp() override {
    ScanSandbox::SetUp();
    AddArea({"area/*.*", "MAIN"});
    AddComment("ELSE", "x");
    MakeFile("area/one.txt", "1");
    Scan();
    before = dir.Read("areas.dat");
    MakeFile("area/sub/two.txt", "2");
  }
  void PressEscapeThen(uint8_t answer) {
    keyboard.EscapeThen(answer);
    Scan();
  }
  std::string before;
  ScriptedKeyboard keyboard;
};

TEST_F(ScanEscapeTest, EscapeThenYesLeavesTheOldDatabase) {
  PressEscapeThen(kScanY);
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_FALSE(dir.Exists("areas.tmp"));
  EXPECT_NE(Log().find("STOPPED MAIN"), std::string::npos);
  EXPECT_EQ(abortRequested, 0);
  // No kestran2.dat: the configuration stays; the heads come from the old file.
  ASSERT_EQ(Config.areas.count, 1);
  ASSERT_EQ(areaItemCount, 1);
  EXPECT_EQ(areaItems[0]->fileCount, 1u);
  EXPECT_STREQ(Config.tempPath, "work");
}

// Esc comes while the unpacker runs; Y ends it at once, not when it is done.
TEST_F(ScanEscapeTest, EscapeAnsweredYesWhileAnUnpackerRunsEndsIt) {
  std::string marker = dir.File("unpacker-started");
  // The marker is touched ahead of the sleep, so its presence proves that the unpacker is running.
  // Its path is absolute because SCAN describes a file with TempPath as the current directory.
  dir.Write("slow-unpacker", "#!/bin/sh\ntouch " + ShellQuote(marker) + "\nsleep 60\n");
  chmod(dir.File("slow-unpacker").c_str(), 0755);
  AddUnpack({".ZIP", ".Z??", dir.File("slow-unpacker").c_str(), "%ARCHIVE"});
  MakeFile("area/new.zip", "PK");
  uint8_t answer[] = {kScanY, static_cast<uint8_t>(kScanY | 0x80)};
  ScriptKeyCodes(answer, 2);
  // Scan() blocks this thread, so a second one gives the Esc. Setting escPressed directly ties it
  // to the marker; the scripted key codes hold only the answer, Y pressed and released.
  std::thread presser([&] {
    WaitUntil(kPatientMs, [&] { return dir.Exists("unpacker-started"); }, 10);
    escPressed = 1;
  });
  Scan();
  presser.join();
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_NE(Log().find("STOPPED MAIN"), std::string::npos);
  // 137 is 128 + 9, the shell's way of writing death by signal 9, SIGKILL.
  EXPECT_NE(Log().find("slow-unpacker failed with exit status 137 (signal 9) (ended when the run was stopped)"),
            std::string::npos)
      << Log();
}

TEST_F(ScanEscapeTest, EscapeThenNoGoesOn) {
  PressEscapeThen(kScanN);
  StoredDatabase db = Stored();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(Log().find("STOPPED"), std::string::npos);
}

}  // namespace
