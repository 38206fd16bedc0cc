// Apply: a change is stored only when kestran2.dat can hold it and the file is
// written whole; otherwise the file, Config and the old values stay.
#include "editor/apply_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "../config/config_dump.h"
#include "../config/config_fixture.h"
#include "../config/config_log.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/process/start_dir.h"

namespace {

// The tests lean on this text: old.log is as long as new.log, there is one BegList line, and the
// area directory files is one that TempPath must not name.
const char kConfig[] =
    "AreaInfo areas.dat\n"
    "LogFile old.log\n"
    "Visual TEXT\n"
    "Area files/*.* FILES\n"
    "BegList A hello\n";

// The change of a test: any function of Config.
void RunChange(const void* change) { (*static_cast<const std::function<void()>*>(change))(); }

// Each test starts with Config and kestran2.dat holding the same configuration, and with oldBytes
// as the copy that a refused change is measured against.
class ApplyConfigTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    // The run lock beside AreaInfo is taken from the start directory: the
    // scratch directory's own, not one that tests running side by side share.
    savedStartDir = startDir;
    std::snprintf(startDir, sizeof startDir, "%s", dir.path.c_str());
    // The backup is kept once per run, and tests sharing a process would count as one run. Without
    // this call a save here could find the backup already made and write none.
    ForgetConfigBackup();
    // Writing the file also creates the directory files, which the area line names and one refused
    // TempPath points to.
    dir.Write("files/a.txt", "a");
    ParseText(kConfig);
    ASSERT_EQ(WriteBinaryConfig(Dat().c_str()), 0);
    oldBytes = dir.Read("kestran2.dat");
  }
  void TearDown() override {
    ForgetConfigBackup();
    std::snprintf(startDir, sizeof startDir, "%s", savedStartDir.c_str());
    ConfigFixture::TearDown();
  }
  std::string Dat() const { return dir.File("kestran2.dat"); }
  // The change travels as an untyped pointer, and RunChange casts it back to
  // std::function<void()>, so exactly that type must be passed. The parameter is a copy that lives
  // until ApplyConfigChange returns.
  int Apply(std::function<void()> change, std::string& notice) {
    return ApplyConfigChange(RunChange, &change, notice, Dat().c_str());
  }
  // The bytes COMPILE makes of a text configuration, Config left as it was.
  std::string Compiled(const std::string& text) {
    // Parsing the other text overwrites the global Config, so it is read back from kestran2.dat
    // afterwards. That restores it only while the file and Config agree, as after a successful
    // Apply; the dump comparison catches a call made at another time.
    ScratchDir other;
    other.Write("kestran2.cfg", text);
    std::string before = DumpConfig();
    ParseTextConfig(other.File("kestran2.cfg").c_str());
    WriteBinaryConfig(other.File("kestran2.dat").c_str());
    ReadBinaryConfig(Dat().c_str());
    EXPECT_EQ(DumpConfig(), before);
    return other.Read("kestran2.dat");
  }
  std::string oldBytes;
  std::string savedStartDir;
};

// The pointer is taken by reference because the field itself must point to the new copy once the
// old text is released.
void SetText(char*& field, const std::string& text) {
  FreeConfigText(field);
  field = NewConfigText(text.c_str());
}

TEST_F(ApplyConfigTest, SavesReadsBackAndKeepsTheFirstPreviousFile) {
  std::string notice;
  ASSERT_EQ(Apply([] { SetText(Config.logFile, "new.log"); }, notice), kApplySaved);
  EXPECT_EQ(notice, "");
  std::string expected = std::string(kConfig);
  // The 7 is the length of old.log; the rest of the configuration stays, so the byte comparison
  // also shows that the save changed nothing else.
  expected.replace(expected.find("old.log"), 7, "new.log");
  EXPECT_EQ(dir.Read("kestran2.dat"), Compiled(expected));
  EXPECT_STREQ(Config.logFile, "new.log");
  EXPECT_EQ(Config.areas.count, 1);
  EXPECT_EQ(dir.Read("kestran2.dat.bak"), oldBytes);
  EXPECT_FALSE(dir.Exists("kestran2.dat.new"));

  // The second save of the run keeps the backup of the file the run began with.
  ASSERT_EQ(Apply([] { SetText(Config.visual, "NONE"); }, notice), kApplySaved);
  // The change sets only the word NONE; the test never touches the mode number, which has to
  // follow from Apply.
  EXPECT_EQ(Config.visualMode, -1);
  // The file replaced by this second save already held new.log, so a backup taken now would differ
  // from oldBytes.
  EXPECT_EQ(dir.Read("kestran2.dat.bak"), oldBytes);
  EXPECT_FALSE(dir.Exists("kestran2.dat.bak.new"));
}

TEST_F(ApplyConfigTest, WithoutAPreviousFileNothingIsKept) {
  ASSERT_EQ(unlink(Dat().c_str()), 0);
  std::string notice;
  ASSERT_EQ(Apply([] { SetText(Config.logFile, "new.log"); }, notice), kApplySaved);
  EXPECT_FALSE(dir.Exists("kestran2.dat.bak"));
  EXPECT_NE(dir.Read("kestran2.dat"), "");
}

// Words go in from index 1 and the count includes slot 0: GRAPH and SCAN fill slots 1 and 2 and
// give a paramCount of 3. The list must fit in the array, as nothing here checks it.
void SetParams(std::initializer_list<const char*> words) {
  for (char*& word : Config.params) FreeConfigText(word);
  int j = 1;
  for (const char* word : words) Config.params[j++] = NewConfigText(word);
  Config.paramCount = j;
}

// Before Apply, prepare sets up the directory; change runs inside Apply. Both receive the scratch
// directory as an argument because the table's lambdas capture nothing.
struct RefusedCase {
  const char* name;
  std::function<void(const ScratchDir&)> prepare;
  std::function<void(const ScratchDir&)> change;
  const char* noticeFragment;
};

TEST_F(ApplyConfigTest, AFailedSaveLeavesFileAndConfigAsTheyWere) {
  const RefusedCase cases[] = {
      {"temporary file is a directory", [](const ScratchDir& d) { mkdir(d.File("kestran2.dat.new").c_str(), 0755); },
       [](const ScratchDir&) { SetText(Config.logFile, "new.log"); }, "is not saved: Is a directory"},
      {"backup is a directory", [](const ScratchDir& d) { mkdir(d.File("kestran2.dat.bak.new").c_str(), 0755); },
       [](const ScratchDir&) { SetText(Config.logFile, "new.log"); }, "its backup"},
      {"AreaInfo of 300 characters", [](const ScratchDir&) {},
       [](const ScratchDir&) { SetText(Config.areaInfo, std::string(300, 'a')); }, "is not saved: AreaInfo does not fit"},
      {"a template line too many", [](const ScratchDir&) {},
       [](const ScratchDir&) { Config.begLists.count = 101; }, "BegList does not fit"},
      {"Param with GRAPH and another word", [](const ScratchDir&) {},
       [](const ScratchDir&) { SetParams({"GRAPH", "SCAN"}); }, "Param is not stored: GRAPH runs only alone"},
      {"Param with a word no command knows", [](const ScratchDir&) {},
       [](const ScratchDir&) { SetParams({"SCAN", "BIULD"}); }, "Param is not stored: \"BIULD\" is no command"},
      {"TempPath the home directory", [](const ScratchDir&) {},
       [](const ScratchDir&) { SetText(Config.tempPath, getenv("HOME") ? getenv("HOME") : "/"); },
       "is not stored"},
      {"TempPath the area directory", [](const ScratchDir&) {},
       [](const ScratchDir& d) { SetText(Config.tempPath, d.File("files")); }, "is not stored"},
      {"TempPath holding files", [](const ScratchDir& d) { d.Write("downloads/keep.zip", "z"); },
       [](const ScratchDir& d) { SetText(Config.tempPath, d.File("downloads")); }, "holds files"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row counts as a new run, so a backup noted in an earlier row has no effect on this one.
    ForgetConfigBackup();
    ScratchDir& d = dir;
    c.prepare(d);
    // Taken after prepare and before Apply, so a difference found later can come only from the
    // refused change.
    std::string before = DumpConfig();
    int mode = Config.visualMode;
    std::string notice;
    int result;
    {
      // The log is captured for this one call, and the user's notice must also stand in it, after
      // "GRAPH: ".
      CapturedLog log(dir);
      result = Apply([&] { c.change(d); }, notice);
      EXPECT_NE(log.Text().find("GRAPH: " + notice), std::string::npos);
    }
    EXPECT_EQ(result, kApplyRefused);
    EXPECT_NE(notice.find(c.noticeFragment), std::string::npos) << notice;
    EXPECT_EQ(DumpConfig(), before);
    EXPECT_EQ(Config.visualMode, mode);
    EXPECT_EQ(dir.Read("kestran2.dat"), oldBytes);
    // A backup made before the write failed is the old file.
    if (dir.Exists("kestran2.dat.bak")) {
      EXPECT_EQ(dir.Read("kestran2.dat.bak"), oldBytes);
    }
    // The rows share one directory. A kestran2.dat.new directory left from the first row would
    // make later rows fail for its reason instead of their own. Calls for names that do not exist
    // simply fail, and their results are ignored.
    unlink(dir.File("kestran2.dat.bak").c_str());
    rmdir(dir.File("kestran2.dat.new").c_str());
    rmdir(dir.File("kestran2.dat.bak.new").c_str());
  }
}

TEST_F(ApplyConfigTest, TheFileItselfADirectoryIsReported) {
  // The file has to go first, since mkdir fails on a name that exists.
  ASSERT_EQ(unlink(Dat().c_str()), 0);
  ASSERT_EQ(mkdir(Dat().c_str(), 0755), 0);
  std::string before = DumpConfig();
  std::string notice;
  EXPECT_EQ(Apply([] { SetText(Config.logFile, "new.log"); }, notice), kApplyRefused);
  EXPECT_EQ(notice, Dat() + " is not saved: Is a directory");
  EXPECT_EQ(DumpConfig(), before);
  EXPECT_FALSE(dir.Exists("kestran2.dat.new"));
}

// Run as root, the save runs under an unprivileged user id, which may not
// write into the scratch directory.
TEST_F(ApplyConfigTest, AReadOnlyDirectoryIsReported) {
  ScratchDir lockPlace;  // the run lock where it can be taken
  // TearDown puts the saved start directory back, so this second change of startDir ends with the
  // test.
  std::snprintf(startDir, sizeof startDir, "%s", lockPlace.path.c_str());
  std::string before = DumpConfig();
  std::string notice;
  int result;
  // Root passes over permission bits, so a read-only mode alone would not stop its save.
  if (geteuid() == 0) {
    // Other users may enter and read the directory but not write in it, so the old file can still
    // be reached.
    chmod(dir.path.c_str(), 0755);
    ASSERT_EQ(seteuid(65534), 0);
    result = Apply([] { SetText(Config.logFile, "new.log"); }, notice);
    // Only the effective id was changed, which lets the process return to root. The assertion
    // matters because clean-up and later tests would otherwise run without rights.
    ASSERT_EQ(seteuid(0), 0);
  } else {
    chmod(dir.path.c_str(), 0555);
    result = Apply([] { SetText(Config.logFile, "new.log"); }, notice);
    // Write permission must come back before the scratch directory's contents can be removed.
    chmod(dir.path.c_str(), 0755);
  }
  EXPECT_EQ(result, kApplyRefused);
  EXPECT_NE(notice.find("is not saved: "), std::string::npos) << notice;
  EXPECT_NE(notice.find("Permission denied"), std::string::npos) << notice;
  EXPECT_EQ(DumpConfig(), before);
  EXPECT_EQ(dir.Read("kestran2.dat"), oldBytes);
  EXPECT_FALSE(dir.Exists("kestran2.dat.bak"));
}

TEST_F(ApplyConfigTest, ARefusedTempPathIsNamedAndAnEmptyNewOneIsStored) {
  std::string notice;
  dir.Write("downloads/keep.zip", "z");
  std::string downloads = dir.File("downloads");
  EXPECT_EQ(Apply([&] { SetText(Config.tempPath, downloads); }, notice), kApplyRefused);
  EXPECT_EQ(notice, "TempPath " + downloads + " is not stored: it holds files, and SCAN empties TempPath");
  // Refusing the path must leave the files in it alone.
  EXPECT_EQ(dir.Read("downloads/keep.zip"), "z");
  std::string fresh = dir.File("temp");
  // The directory temp was never created, and that is no reason to refuse it. The path is given as
  // temp/ and stored without the final slash.
  EXPECT_EQ(Apply([&] { SetText(Config.tempPath, fresh + "/"); }, notice), kApplySaved);
  EXPECT_EQ(std::string(Config.tempPath), fresh);
}

}  // namespace
