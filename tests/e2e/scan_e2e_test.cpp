// SCAN through the real kestran2 binary on real directory trees, with archives
// made by zip; the database is checked with the independent reader.
#include <gtest/gtest.h>

#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

// Every test starts from two areas and one rule for archives: ARCH gives the text found in the
// archive, and ELSE gives "Plain" to whatever has none.
class ScanE2ETest : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write("kestran2.cfg",
              "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
              "LogFile kestran2.log\nVisual NONE\n"
              "Unpack .ZIP .Z?? unzip -o -qq %ARCHIVE %FILE\n"
              "Area files/*.* MAIN\nArea more/*.* MORE\n"
              "Comment ARCH %1S\nComment ELSE Plain\n");
  }
  // Packs the given text as file_id.diz beside a content file. zip runs inside "pack" so that the
  // members carry no directory, and the archive's own directory is made first because zip would
  // not create it.
  void Zip(const std::string& archive, const std::string& diz) {
    dir.Write("pack/file_id.diz", diz);
    dir.Write("pack/content.txt", "content");
    ASSERT_EQ(RunShell("mkdir -p \"$(dirname " + ShellQuote(dir.File(archive)) + ")\" && cd " +
                       ShellQuote(dir.File("pack")) + " && zip -q " +
                       ShellQuote(dir.File(archive)) + " file_id.diz content.txt"),
              0);
  }
  // Leaves the consistency check to the caller, unlike the exit code, which must be 0.
  StoredDatabase Scan() {
    ProgramResult run = RunKestran(dir.path, {"SCAN"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ParseDatabase(dir.Read("areas.dat"));
  }
};

TEST_F(ScanE2ETest, ArchivesAndPlainFilesAreDescribedOnceAndKept) {
  Zip("files/tool.zip", "A useful tool");
  dir.Write("files/readme.txt", "read me");
  dir.Write("files/sub/files.bbs", "never listed");
  dir.Write("more/other.bin", "1234");
  StoredDatabase db = Scan();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  ASSERT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"readme.txt", "tool.zip"}));
  EXPECT_EQ(db.areas[0].files[0].description, "Plain");
  EXPECT_EQ(db.areas[0].files[1].description, "A useful tool");
  EXPECT_EQ(FileNames(db.areas[1]), std::vector<std::string>{"other.bin"});
  EXPECT_FALSE(dir.Exists("areas.tmp"));
  // The description unpacked from tool.zip must not stay behind in the temporary directory.
  EXPECT_FALSE(dir.Exists("tmp/file_id.diz"));

  // Unchanged tree: the same bytes. Then a change of size and a vanished file.
  const std::string first = dir.Read("areas.dat");
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), first);
  // The size goes from 7 to 19 bytes, which makes this a changed file. tool.zip is untouched and
  // must keep its text.
  dir.Write("files/readme.txt", "read me, now longer");
  std::remove(dir.File("more/other.bin").c_str());
  db = Scan();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas[0].files.size(), 2u);
  EXPECT_EQ(db.areas[0].files[0].size, 19u);
  EXPECT_EQ(db.areas[0].files[1].description, "A useful tool");
  // An area whose last file has vanished stays in the database with a count of zero.
  EXPECT_EQ(db.areas[1].fileCount, 0u);
  std::string log = dir.Read("kestran2.log");
  EXPECT_NE(log.find("readme.txt"), std::string::npos);
}

TEST_F(ScanE2ETest, AnUnusableAreaTempLeavesTheOldDatabase) {
  dir.Write("files/readme.txt", "read me");
  Scan();
  const std::string before = dir.Read("areas.dat");
  ASSERT_FALSE(before.empty());
  dir.Write("files/new.txt", "new");
  std::string config = dir.Read("kestran2.cfg");
  // 18 is the length of "AreaTemp areas.tmp", so exactly that setting is replaced. The directory
  // "gone" is never made, so the new database cannot be created there.
  config.replace(config.find("AreaTemp areas.tmp"), 18, "AreaTemp gone/areas.tmp");
  dir.Write("kestran2.cfg", config);
  // Scan() is avoided here because it expects exit code 0.
  ProgramResult run = RunKestran(dir.path, {"SCAN"});
  EXPECT_EQ(dir.Read("areas.dat"), before);
  EXPECT_NE(dir.Read("kestran2.log").find("gone/areas.tmp"), std::string::npos) << run.output;
}

}  // namespace
