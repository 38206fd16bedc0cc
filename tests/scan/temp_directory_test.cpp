/*
 * Tests the checks that decide whether TempPath may be emptied, and the emptying itself.
 * TempPathIsSafe judges a path by where it lies, TempPathProblem by what stands there, and
 * ClearTempDirectory removes the contents or returns -1 and leaves them. The fixture builds a
 * home, a working directory and one area in a scratch tree and points HOME, the current directory
 * and Config.areas at them, so refusals can be provoked without real files. This state belongs to
 * the whole process, so TearDown puts HOME and the current directory back and empties the areas.
 */
#include "scan/temp_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "core/console/message_ids.h"
#include "core/process/start_dir.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in its own working directory with its own home directory and
// an area at <scratch>/srv/files/area1.
class TempDirectoryTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string savedCwd;
  std::string savedHome;
  bool hadHome = false;
  // Config.areas.lines[0] points into this buffer, so TearDown clears that pointer before the
  // fixture is destroyed.
  char areaWord[512] = "";

  void SetUp() override {
    savedCwd = fs::current_path().string();
    if (const char* home = std::getenv("HOME")) {
      hadHome = true;
      savedHome = home;
    }
    fs::create_directories(dir.File("home/sysop"));
    fs::create_directories(dir.File("work"));
    fs::create_directories(dir.File("srv/files/area1"));
    setenv("HOME", dir.File("home/sysop").c_str(), 1);
    fs::current_path(dir.File("work"));
    startDir[0] = 0;
    // The area's word ends in a file mask, so srv/files/area1 can only be recognised as the area
    // once the mask is taken off.
    std::string word = dir.File("srv/files/area1") + "/*.*";
    std::snprintf(areaWord, sizeof areaWord, "%s", word.c_str());
    Config.areas.count = 1;
    Config.areas.lines[0].w[0] = areaWord;
  }
  void TearDown() override {
    Config.areas.lines[0].w[0] = nullptr;
    Config.areas.count = 0;
    fs::current_path(savedCwd);
    if (hadHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
  }
  // A small tree of the kinds an unpacker leaves behind.
  void Fill(const std::string& root) {
    // The dot names would survive a listing that skips hidden files, and sub can only go after
    // what lies in it.
    dir.Write(root + "/FILE_ID.DIZ", "desc");
    dir.Write(root + "/a long name.txt", "x");
    dir.Write(root + "/.hidden", "x");
    dir.Write(root + "/sub/deeper/inner.txt", "x");
    dir.Write(root + "/sub/.dot/x", "x");
    fs::create_directories(dir.File(root + "/empty"));
  }
};

TEST_F(TempDirectoryTest, ClearsEverythingInsideAndKeepsTheDirectory) {
  Fill("tmp");
  ASSERT_EQ(ClearTempDirectory(dir.File("tmp").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(dir.File("tmp")));
  EXPECT_TRUE(fs::is_empty(dir.File("tmp")));
}

TEST_F(TempDirectoryTest, ARelativePathInsideTheWorkingDirectoryIsUsable) {
  Fill("work/tmp");
  EXPECT_EQ(TempPathIsSafe("tmp"), 1);
  ASSERT_EQ(ClearTempDirectory("tmp"), 0);
  EXPECT_TRUE(fs::is_empty(dir.File("work/tmp")));
}

TEST_F(TempDirectoryTest, SymbolicLinksAreRemovedNotFollowed) {
  dir.Write("outside/keep.txt", "sysop's file");
  dir.Write("outside/dir/keep2.txt", "sysop's file");
  fs::create_directories(dir.File("tmp"));
  fs::create_directory_symlink(dir.File("outside/dir"), dir.File("tmp/linkdir"));
  fs::create_symlink(dir.File("outside/keep.txt"), dir.File("tmp/linkfile"));
  // A link to nothing does not exist for a check that follows links, so it must be seen as a link
  // to be removed.
  fs::create_symlink(dir.File("nowhere"), dir.File("tmp/broken"));
  ASSERT_EQ(ClearTempDirectory(dir.File("tmp").c_str()), 0);
  EXPECT_TRUE(fs::is_empty(dir.File("tmp")));
  EXPECT_EQ(dir.Read("outside/keep.txt"), "sysop's file");
  EXPECT_EQ(dir.Read("outside/dir/keep2.txt"), "sysop's file");
}

// Whoever may write beside TempPath could point a link at the sysop's files:
// a link is refused whatever it points to, and so is a directory that other
// users may write into or that is not a directory at all.
TEST_F(TempDirectoryTest, ALinkOrADirectoryOthersMayWriteIsRefused) {
  fs::create_directories(dir.File("real"));
  fs::create_directory_symlink(dir.File("real"), dir.File("goodlink"));
  fs::create_directory_symlink(dir.File("work"), dir.File("tmplink"));
  fs::create_directories(dir.File("shared"));
  // Set with chmod because the umask would take bits off the mode at creation.
  chmod(dir.File("shared").c_str(), 0777);
  fs::create_directories(dir.File("group"));
  chmod(dir.File("group").c_str(), 0770);
  dir.Write("plain", "a file");
  struct Case {
    std::string path;
    // The message number expected, or -1 for no objection; a directory not made yet is no problem.
    int problem;
  } cases[] = {
      {dir.File("goodlink"), kLangTempPathLink},
      {dir.File("goodlink/"), kLangTempPathLink},
      {dir.File("tmplink"), kLangTempPathLink},
      {dir.File("shared"), kLangTempPathWritableByOthers},
      {dir.File("group"), kLangTempPathWritableByOthers},
      {dir.File("plain"), kLangTempPathNotDirectory},
      {dir.File("real"), -1},
      {dir.File("not-yet"), -1},
  };
  // goodlink leads to real, which is accepted by itself, so the link alone is the reason for the
  // refusal. The spelling with a final slash matters because the system then resolves the link and
  // would report the directory behind it.
  for (const Case& c : cases) EXPECT_EQ(TempPathProblem(c.path.c_str()), c.problem) << c.path;
  EXPECT_EQ(ClearTempDirectory(dir.File("goodlink").c_str()), -1);
}

TEST_F(TempDirectoryTest, RefusesPathsThatHoldTheSysopsFiles) {
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"/", "root"},
      {"//", "root spelled twice"},
      {dir.File("home/sysop"), "home directory"},
      {dir.File("home"), "ancestor of home"},
      {dir.File("work"), "working directory"},
      {".", "working directory, relative"},
      {"..", "ancestor of the working directory"},
      {dir.File("work/../work/"), "working directory via .."},
      {dir.path, "ancestor of everything"},
      {dir.File("srv/files/area1"), "area directory"},
      {dir.File("srv/files/AREA1"), "area directory in other letter case"},
      {dir.File("srv/files"), "ancestor of an area"},
      {dir.File("srv"), "ancestor of an area, two up"},
  };
  // Ancestors are refused because clearing is recursive: emptying srv would take srv/files/area1
  // with it. AREA1 is refused by its spelling, whether or not the file system tells the two apart.
  for (const Case& c : cases) {
    EXPECT_EQ(TempPathIsSafe(c.path.c_str()), 0) << c.why << ": " << c.path;
  }
  EXPECT_EQ(TempPathIsSafe(nullptr), 0);
}

TEST_F(TempDirectoryTest, ARefusedDirectoryIsNotTouched) {
  dir.Write("srv/files/area1/upload.zip", "data");
  dir.Write("work/kestran2.cfg", "cfg");
  EXPECT_EQ(ClearTempDirectory(dir.File("srv/files").c_str()), -1);
  EXPECT_EQ(ClearTempDirectory(dir.File("work").c_str()), -1);
  EXPECT_EQ(ClearTempDirectory(""), -1);
  EXPECT_EQ(dir.Read("srv/files/area1/upload.zip"), "data");
  EXPECT_EQ(dir.Read("work/kestran2.cfg"), "cfg");
}

TEST_F(TempDirectoryTest, TheStartDirectoryStaysProtectedWhileAnotherIsCurrent) {
  // SCAN describes a file with TempPath as the current directory.
  std::snprintf(startDir, sizeof startDir, "%s", dir.File("work").c_str());
  fs::create_directories(dir.File("tmp"));
  // With tmp current, only startDir can still protect work.
  fs::current_path(dir.File("tmp"));
  EXPECT_EQ(TempPathIsSafe(dir.File("work").c_str()), 0);
  EXPECT_EQ(TempPathIsSafe(dir.File("tmp2").c_str()), 1);
  startDir[0] = 0;
}

TEST_F(TempDirectoryTest, AllowsSiblingsAndDirectoriesNotYetMade) {
  EXPECT_EQ(TempPathIsSafe(dir.File("tmp").c_str()), 1);
  EXPECT_EQ(TempPathIsSafe(dir.File("srv/temp").c_str()), 1);
  // A plain text prefix test would find area1 at the start of area10; paths have to be compared by
  // whole components.
  EXPECT_EQ(TempPathIsSafe(dir.File("srv/files/area10").c_str()), 1);  // not area1's ancestor
  EXPECT_EQ(TempPathIsSafe(dir.File("work/tmp/").c_str()), 1);
}

}  // namespace
