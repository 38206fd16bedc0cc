// Unpackers side by side and unpackers that do not end, through the real
// binary on real ZIP archives: several at once give the database and the log
// of one at a time, byte for byte; one that outlives the time limit is ended
// and the next rule describes its file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"

namespace {

// An unpacker that is unzip for most archives; for "ask" it asks a question
// and describes the archive with the answer, for "slow" it first waits.
constexpr char kUnpacker[] =
    "#!/bin/sh\n"
    "case \"$1\" in *slow*) sleep 1 ;; esac\n"
    "case \"$1\" in *ask*) printf 'Replace file_id.diz? [y]es, [n]o: '; read answer;"
    " echo \"answered $answer\" > file_id.diz; exit 0 ;; esac\n"
    "exec unzip -o -C -j \"$@\"\n";

struct UnpackSite {
  ScratchDir dir;
  explicit UnpackSite(const std::string& unpacker) {
    dir.Write("unpack.sh", kUnpacker);
    chmod(dir.File("unpack.sh").c_str(), 0755);
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write("kestran2.cfg",
              "LengFile english.lng\r\nLogFile run.log\r\nVisual NONE\r\nAreaInfo files.dat\r\nAreaTemp files.tmp\r\n"
              "TempPath tmp\r\nArea area/*.* MAIN\r\nUnpack .ZIP .Z?? " + unpacker +
              " %ARCHIVE %FILE\r\nComment ARCH %1S\r\nComment ELSE Unknown\r\n");
    dir.Write("area/.keep", "");
  }
  void Zip(const std::string& archive, const std::string& member, const std::string& contents) {
    dir.Write("src/" + member, contents);
    std::string command = "cd " + ShellQuote(dir.File("src")) + " && zip -q -X " +
                          ShellQuote(dir.File("area/" + archive)) + " " + ShellQuote(member);
    ASSERT_EQ(RunShell(command), 0) << command;
  }
  // A first SCAN with the given number of unpackers: the database and the log.
  std::pair<std::string, std::string> FirstScan(const char* unpackers) {
    ScopedEnvironment limit("KESTRAN_UNPACKERS", unpackers);
    std::remove(dir.File("files.dat").c_str());
    std::remove(dir.File("run.log").c_str());
    ProgramResult run = RunKestran(dir.path, {"SCAN"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The run line holds the time of the run.
    std::regex runLine("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d SCAN\r\n");
    return {dir.Read("files.dat"), std::regex_replace(dir.Read("run.log"), runLine, "")};
  }
  std::string DescriptionOf(const std::string& name) { return StoredDescription(dir.Read("files.dat"), name); }
};

TEST(UnpackersE2e, SeveralAtOnceGiveTheDatabaseAndLogOfOneAtATime) {
  UnpackSite site("./unpack.sh");
  for (int i = 0; i < 12; ++i) {
    std::string name = "tool" + std::to_string(i);
    site.Zip(name + ".zip", "FILE_ID.DIZ", "Tool number " + std::to_string(i) + "\r\n");
  }
  site.Zip("no-description.zip", "readme.txt", "nothing to see\r\n");
  site.Zip("ask.zip", "FILE_ID.DIZ", "never read: the question answers\r\n");
  site.Zip("slow.zip", "file_id.diz", "Slow but there\r\n");
  site.dir.Write("area/broken.zip", "PK but not an archive");
  site.dir.Write("area/notes.txt", "plain file");

  auto one = site.FirstScan("1");
  auto many = site.FirstScan("8");
  ASSERT_FALSE(one.first.empty());
  EXPECT_EQ(many.first, one.first) << "the database with 8 unpackers differs";
  EXPECT_EQ(many.second, one.second) << "the log with 8 unpackers differs";

  EXPECT_EQ(site.DescriptionOf("tool7.zip"), "Tool number 7");
  EXPECT_EQ(site.DescriptionOf("ask.zip"), "answered y");
  EXPECT_EQ(site.DescriptionOf("slow.zip"), "Slow but there");
  EXPECT_EQ(site.DescriptionOf("no-description.zip"), "Unknown");
  EXPECT_EQ(site.DescriptionOf("broken.zip"), "Unknown");
  // One failure line each for the two archives that gave no description.
  std::string log = many.second;
  size_t first = log.find("unpack.sh failed with exit status ");
  ASSERT_NE(first, std::string::npos) << log;
  size_t second = log.find("unpack.sh failed with exit status ", first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.find("unpack.sh failed with exit status ", second + 1), std::string::npos) << log;
  EXPECT_LT(log.find("new file broken.zip"), first) << log;
  EXPECT_LT(first, log.find("new file no-description.zip")) << log;
  EXPECT_LT(log.find("new file no-description.zip"), second) << log;
  // Nothing of the unpackers' directories is left in TempPath.
  EXPECT_FALSE(site.dir.Exists("tmp/unpack.1"));
  EXPECT_FALSE(site.dir.Exists("tmp/file_id.diz"));
}

// An unpacker that does not do its job is no description: the file is left out
// of this run's database, one line names it and why, the run exits 2, and the
// next SCAN, with an unpacker that works, describes it from its archive. An
// unpacker that ends normally without the file falls through to the next rule.
struct FailingUnpacker {
  const char* name;
  const char* script;  // the first SCAN's unpack.sh
  mode_t mode;
  const char* timeLimit;
  const char* logLine;  // "" for an ordinary fall-through
};

void PrintTo(const FailingUnpacker& row, std::ostream* out) { *out << row.name; }

class FailingUnpackerE2e : public ::testing::TestWithParam<FailingUnpacker> {};

TEST_P(FailingUnpackerE2e, LeavesTheFileForTheNextScan) {
  const FailingUnpacker& row = GetParam();
  UnpackSite site("./unpack.sh");
  site.Zip("tool.zip", "FILE_ID.DIZ", "The tool itself\r\n");
  site.dir.Write("unpack.sh", row.script);
  chmod(site.dir.File("unpack.sh").c_str(), row.mode);
  {
    ScopedEnvironment limit("KESTRAN_PROGRAM_TIME_LIMIT", row.timeLimit);
    ProgramResult first = RunKestran(site.dir.path, {"SCAN"});
    std::string log = site.dir.Read("run.log");
    if (*row.logLine == 0) {
      EXPECT_EQ(first.exitCode, 0) << first.output;
      EXPECT_EQ(site.DescriptionOf("tool.zip"), "Unknown");
      return;
    }
    EXPECT_EQ(first.exitCode, 2) << first.output;
    EXPECT_EQ(site.DescriptionOf("tool.zip"), "<not stored>");
    EXPECT_NE(log.find("tool.zip is not described this run: " + site.dir.path + "/./unpack.sh " + row.logLine +
                       "; the next SCAN tries again\r\n"),
              std::string::npos)
        << log;
  }
  site.dir.Write("unpack.sh", kUnpacker);
  chmod(site.dir.File("unpack.sh").c_str(), 0755);
  ProgramResult second = RunKestran(site.dir.path, {"SCAN"});
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(site.DescriptionOf("tool.zip"), "The tool itself");
}

const FailingUnpacker kFailing[] = {
    {"KillsItself", "#!/bin/sh\nkill -9 $$\n", 0755, "600",
     "did not run to its end (exit status 137 (signal 9))"},
    {"PastTheTimeLimit", "#!/bin/sh\nsleep 60 & sleep 60\n", 0755, "1",
     "did not run to its end (exit status 137 (signal 9) (still running after 1 s: ended with its process "
     "group))"},
    {"CannotStart", "#!/bin/sh\nexit 0\n", 0644, "600",
     "did not run to its end (exit status 127 (not started: Permission denied))"},
    {"LeavesAnEmptyDizAndFails", "#!/bin/sh\n: > FILE_ID.DIZ\nexit 50\n", 0755, "600",
     "failed with exit status 50 and left an empty description file"},
    {"EndsWithoutTheFile", "#!/bin/sh\nexit 11\n", 0755, "600", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FailingUnpackerE2e, ::testing::ValuesIn(kFailing),
                         [](const ::testing::TestParamInfo<FailingUnpacker>& info) { return info.param.name; });

// A TempPath on a full file system: unzip writes part of a large FILE_ID.DIZ and
// fails; the part is no description.
TEST(UnpackersE2e, AFullTempPathIsNoDescription) {
  if (geteuid() != 0) GTEST_SKIP() << "a tmpfs can be mounted by root only";
  UnpackSite site("unzip -o -C -j");
  std::string temp = site.dir.File("tmp");
  ASSERT_EQ(RunShell("mkdir -p " + ShellQuote(temp)), 0);
  if (mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) GTEST_SKIP() << "mount is not allowed";
  std::string big;
  for (int i = 0; big.size() < 400000; ++i) big += "line " + std::to_string(i * 7919 % 100003) + "\r\n";
  site.Zip("big.zip", "FILE_ID.DIZ", big);
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  umount2(temp.c_str(), MNT_DETACH);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(site.DescriptionOf("big.zip"), "<not stored>");
  std::string log = site.dir.Read("run.log");
  EXPECT_NE(log.find("big.zip is not described this run: unzip failed with exit status "), std::string::npos)
      << log;
  EXPECT_NE(log.find("has no room left; the next SCAN tries again\r\n"), std::string::npos) << log;
}

// A line that extracts into TempPath by its path finds its descriptions there:
// its archives run one at a time in TempPath itself, however many may run.
TEST(UnpackersE2e, ALineThatNamesTempPathRunsInIt) {
  UnpackSite site("./unpack.sh");
  std::string cfg = site.dir.Read("kestran2.cfg");
  cfg.replace(cfg.find("./unpack.sh %ARCHIVE %FILE"), 26,
              "unzip -ojCqq %ARCHIVE *file_id.diz -d " + site.dir.File("tmp"));
  site.dir.Write("kestran2.cfg", cfg);
  for (int i = 0; i < 6; ++i)
    site.Zip("tool" + std::to_string(i) + ".zip", "FILE_ID.DIZ", "Tool number " + std::to_string(i) + "\r\n");
  ScopedEnvironment limit("KESTRAN_UNPACKERS", "8");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(site.DescriptionOf("tool" + std::to_string(i) + ".zip"), "Tool number " + std::to_string(i))
        << site.dir.Read("run.log");
  EXPECT_FALSE(site.dir.Exists("tmp")) << "TempPath is removed at the end";
}

}  // namespace
